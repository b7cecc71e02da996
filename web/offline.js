// The page's service worker: every file of the site it fetched is kept, so that the page starts
// with no network. The network comes first while there is one, so a new build is what the next
// visit gets (and what is kept from then on); only when the network fails does the kept copy
// answer.
'use strict';

const KEPT = 'veldran-site';

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));

async function answer(request) {
  const kept = await caches.open(KEPT);
  try {
    // Asked of the server each time (a 304 costs little): a new build is never hidden behind
    // the browser's own cache.
    const fresh = await fetch(request, { cache: 'no-cache' });
    if (fresh.ok) await kept.put(request, fresh.clone());
    // What the server does not have may be kept here: the app's icons the page drew.
    if (!fresh.ok) return (await kept.match(request, { ignoreSearch: true })) || fresh;
    return fresh;
  } catch (offline) {
    const copy = await kept.match(request, { ignoreSearch: true });
    if (copy) return copy;
    throw offline;
  }
}

// The page names the files it was started from, fetched before this worker was there.
self.addEventListener('message', (e) => {
  if (!Array.isArray(e.data?.keep)) return;
  e.waitUntil(caches.open(KEPT).then((kept) => Promise.allSettled(e.data.keep.map(async (url) => {
    if (!(await kept.match(url, { ignoreSearch: true }))) await kept.add(url);
  }))).then(() => e.source?.postMessage({ kept: true })));
});

self.addEventListener('fetch', (e) => {
  const same = new URL(e.request.url).origin === self.location.origin;
  if (e.request.method === 'GET' && same) e.respondWith(answer(e.request));
});
