// Offline and installable: after one visit the page starts with no network at all (its server
// gone), from the copy its service worker kept; a new build served is what the next visit
// shows; the app's icon is the one the build draws for the install, magnified; and chromium
// finds the page installable.
// Usage: node offline_test.mjs SITE_DIR ICON_PNG [chromium|firefox]
import fs from 'node:fs';
import path from 'node:path';

import { check, eventually, launch, openPainter, report, serve, tempDir, waitForFrames }
  from './harness.mjs';

const [site, icon, engine = 'chromium'] = process.argv.slice(2);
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

  // The app's icons: the installed icon's pixels, each 4 x 4 (and 8 x 8).
  check(await eventually(page, () => document.body.dataset.icons === 'drawn'),
        'the page has drawn the app icons');
  const differ = await page.evaluate(async (b64) => {
    const pixels = async (blob) => {
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none' });
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      c.getContext('2d').drawImage(bitmap, 0, 0);
      return { w: c.width, data: c.getContext('2d').getImageData(0, 0, c.width, c.height).data };
    };
    const want = await pixels(await (await fetch(`data:image/png;base64,${b64}`)).blob());
    const out = {};
    for (const [name, scale] of [['icon-192.png', 4], ['icon-384.png', 8]]) {
      const have = await pixels(await (await fetch(name)).blob());
      let n = have.w === want.w * scale ? 0 : Infinity;
      for (let y = 0; y < have.w && n === 0; y++) {
        for (let x = 0; x < have.w; x++) {
          const h = (y * have.w + x) * 4, w = (Math.floor(y / scale) * want.w + Math.floor(x / scale)) * 4;
          if ([0, 1, 2].some((k) => have.data[h + k] !== want.data[w + k])) n++;
        }
      }
      out[name] = n;
    }
    return out;
  }, fs.readFileSync(icon).toString('base64'));
  check(Object.values(differ).every((n) => n === 0),
        'the app icons are the installed icon magnified, pixel for pixel', JSON.stringify(differ));

  // A new build: the next visit shows it, and keeps it in place of the old.
  const index = path.join(copy, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8')
    .replace('<title>veldran</title>', '<title>veldran, new build</title>'));
  // Built later: the server's dates are whole seconds.
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(index, later, later);
  await page.reload();
  await waitForFrames(page, 1);
  check(await title(page) === 'veldran, new build', 'a new build shows at the next visit',
        `(title "${await title(page)}")`);
  if (engine === 'chromium') {
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, 'chromium finds the page installable',
          JSON.stringify(installabilityErrors));
    await cdp.detach();
  }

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
