// Pictures of the page at the screens the documentation shows, once the painter is on its
// picture with a size chosen and a stroke painted.
// Usage: node screenshots.mjs SITE_DIR OUT_DIR [PREFIX]
import path from 'node:path';
import { launch, openPainter, serve, sleep } from './harness.mjs';

const [site, out, prefix = 'web'] = process.argv.slice(2);
const SCREENS = [
  { name: '1280x720-150', width: 1280, height: 720, deviceScaleFactor: 1.5 },
  { name: '390x844', width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true },
  { name: '844x390', width: 844, height: 390, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true },
  { name: '1920x1080', width: 1920, height: 1080, deviceScaleFactor: 1 },
];
const { url, close } = await serve(site);
const browser = await launch();
for (const s of SCREENS) {
  const page = await openPainter(browser, url, s);
  await page.focus('#screen');
  await page.keyboard.press('Enter');
  await sleep(600);
  if (await page.$('#touch button[data-size="5"]')) {
    await page.click('#touch button[data-size="5"]');
    await sleep(1300);
    const r = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    const at = (x, y) => [r.left + (x / 640) * r.width, r.top + (y / 400) * r.height];
    await page.mouse.move(...at(200, 150));
    await page.mouse.down({ button: 'right' });
    for (let x = 200; x <= 440; x += 8) {
      await page.mouse.move(...at(x, 150 + 60 * Math.sin(x / 40)));
      await sleep(20);
    }
    await page.mouse.up({ button: 'right' });
    await sleep(300);
  }
  await page.screenshot({ path: path.join(out, `${prefix}-${s.name}.png`) });
  await page.close();
}
await browser.close();
close();
