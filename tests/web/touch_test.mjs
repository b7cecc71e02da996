// A touch screen, with real touch events (the DevTools protocol's Input.dispatchTouchEvent):
// the size chosen with a Size button, a finger's stroke painting as the right button does, the
// toggle making the finger the left button (the panel), all against the same steps run
// headless with the mouse; and no scrolling or zoom from a finger over the picture.
// Usage: node touch_test.mjs VELDRAN SITE_DIR
import path from 'node:path';

import { check, headless, launch, openPainter, report, serve, sleep, tempDir, waitForShot }
  from './harness.mjs';
import * as timeline from './timeline.mjs';

const [veldran, site] = process.argv.slice(2);
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TAP_MS = 30;
const work = tempDir('touch');
const upToPanel = timeline.firstVisit.slice(
  0, timeline.firstVisit.findIndex(([what, n]) => what === 'shot' && n === 'panel') + 1);
const shots = headless(veldran, work, 'mouse', upToPanel);

const { url, close } = await serve(site);
const browser = await launch();
try {
  const page = await openPainter(browser, url, PHONE);
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({ x, y, radiusX: 4, radiusY: 4, force: 1 })),
  });
  const centre = async (selector) => {
    const b = await (await page.$(selector)).boundingBox();
    return [b.x + b.width / 2, b.y + b.height / 2];
  };
  const tapAt = async (point) => {
    await touch('touchStart', [point]);
    await sleep(TAP_MS);
    await touch('touchEnd', []);
  };
  const r = await page.$eval('#screen', (c) => {
    const b = c.getBoundingClientRect();
    return { x: b.left, y: b.top, sx: b.width / c.width, sy: b.height / c.height };
  });
  const onCanvas = (x, y) => [r.x + (x + 0.5) * r.sx, r.y + (y + 0.5) * r.sy];

  // The mouse steps as a finger does them; the toggle is tapped where the mouse moves to the
  // place of a left click, so that the click comes as soon after the move as with the mouse.
  let at = [0, 0], fingerDown = false;
  const toggle = await centre('#finger');
  for (const [i, [what, ...a]] of upToPanel.entries()) {
    switch (what) {
      case 'wait': await sleep(a[0]); break;
      case 'idle': await sleep(a[0]); break;
      case 'shot': {
        const n = await waitForShot(page, path.join(shots, `${a[0]}.png`));
        check(n === 0, `by touch, picture "${a[0]}" as with the mouse`, `(${n} pixels differ)`);
        break;
      }
      // The title goes at a key; a person with no keyboard waits for it instead.
      case 'tap':
        if (a[0] === 'RETURN') await page.keyboard.press('Enter');
        else if (a[0] === '5') await tapAt(await centre('#touch button[data-size="5"]'));
        else if (a[0] !== 'SHIFT') throw new Error(`no touch for ${a[0]}`);
        break;
      case 'mouse': {
        at = onCanvas(a[0], a[1]);
        if (fingerDown) await touch('touchMove', [at]);
        const next = upToPanel.slice(i + 1).find(([w]) => w !== 'wait');
        if (next[0] === 'click') {
          await tapAt(toggle);
          check(await page.$eval('#finger', (b) => b.getAttribute('aria-pressed')) === 'true',
                'the finger toggle says the finger is the left button');
        }
        break;
      }
      case 'down': await touch('touchStart', [at]); fingerDown = true; break;
      case 'up': await touch('touchEnd', []); fingerDown = false; break;
      case 'click': await tapAt(at); break;
      default: throw new Error(`no touch for ${what}`);
    }
  }
  await tapAt(await centre('#finger'));  // its longer words may have moved it
  check(await page.$eval('#finger', (b) => b.getAttribute('aria-pressed')) === 'false',
        'tapped again, the toggle makes the finger paint again');

  // A finger dragged up and down the picture neither scrolls the page nor zooms it.
  const before = await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]);
  const [x, y] = onCanvas(320, 300);
  await touch('touchStart', [[x, y]]);
  for (let dy = 0; dy <= 200; dy += 40) await touch('touchMove', [[x, y - dy]]);
  await touch('touchEnd', []);
  await touch('touchStart', [[x - 50, y], [x + 50, y]]);
  await touch('touchMove', [[x - 150, y], [x + 150, y]]);
  await touch('touchEnd', []);
  await sleep(300);
  const after = await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]);
  check(JSON.stringify(after) === JSON.stringify(before),
        'a finger over the picture neither scrolls nor zooms the page',
        `(scroll and scale ${before} became ${after})`);
  await cdp.detach();
  await page.close();
} catch (e) {
  check(false, 'the touch test ran to its end', String(e));
} finally {
  await browser.close();
  close();
}
process.exit(report());
