// Offline: after one visit the page starts with no network at all (its server gone), from the
// copy its service worker kept; and a new build served is what the next visit shows.
// Usage: node offline_test.mjs SITE_DIR [chromium|firefox]
import fs from 'node:fs';
import path from 'node:path';

import { check, eventually, launch, openPainter, report, serve, tempDir, waitForFrames }
  from './harness.mjs';

const [site, engine = 'chromium'] = process.argv.slice(2);
const KEEP_TIMEOUT_MS = 10000;
// A copy of the site, to serve a new build of it.
const copy = tempDir('site');
fs.cpSync(site, copy, { recursive: true });
const title = (page) => page.evaluate(() => document.title);

let server = await serve(copy);
const browser = await launch(engine);
try {
  const page = await openPainter(browser, server.url);
  check(await eventually(page, () => document.body.dataset.offline === 'ready', KEEP_TIMEOUT_MS),
        'the service worker has kept the site');

  // A new build: the next visit shows it, and keeps it in place of the old.
  const index = path.join(copy, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8')
    .replace('<title>veldran</title>', '<title>veldran, new build</title>'));
  await page.reload();
  await waitForFrames(page, 1);
  check(await title(page) === 'veldran, new build', 'a new build shows at the next visit',
        `(title "${await title(page)}")`);

  // No network: the server is gone, and the page starts all the same.
  const url = server.url;
  server.close();
  await new Promise((r) => setTimeout(r, 300));
  check(await fetch(url).then(() => false, () => true), 'the server is gone');
  await page.reload();
  let started = true;
  try { await waitForFrames(page, 1); } catch (e) { started = false; }
  check(started, 'with no network the page starts, and the painter with it');
  check(await title(page) === 'veldran, new build', 'from the copy of the newest build',
        `(title "${await title(page)}")`);
  await page.close();
} catch (e) {
  check(false, 'the offline test ran to its end', String(e));
} finally {
  await browser.close();
  server.close();
}
process.exit(report());
