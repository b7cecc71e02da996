// Help in English that follows the painter: the line under the picture names the screen and
// what is asked there, step by step through the screens; the guide lists every screen of the
// painter's own table; "How to paint" opens it, and the on-page HELP stays the PC-98's key.
// Usage: node help_test.mjs SITE_DIR [chromium|firefox]
import { check, eventually, launch, openPainter, report, serve, sleep } from './harness.mjs';

const [site, engine = 'chromium'] = process.argv.slice(2);
const TAP_MS = 60;
// What a person does, and what the line says afterwards: the screen, then words of the line.
const WALK = [
  { keys: [], screen: 'Title', says: 'a key' },
  { keys: ['Enter'], screen: 'Main', says: 'choose a paint size' },
  { keys: ['Shift'], screen: 'Prompt', says: 'paint size' },
  { keys: ['Digit5'], screen: 'Main', says: 'size 5' },
  { keys: ['F9'], screen: 'Pattern edit', says: 'SPACE files' },
  { keys: [' '], screen: 'File menu', says: '3 save picture' },
  { keys: ['Digit3'], screen: 'Prompt', says: 'drive?' },
];
const line = (page) => page.$eval('#glance', (g) => g.textContent);

const { url, close } = await serve(site);
const browser = await launch(engine);
try {
  const page = await openPainter(browser, url);
  for (const step of WALK) {
    for (const k of step.keys) {
      await page.keyboard.down(k);
      await sleep(TAP_MS);
      await page.keyboard.up(k);
    }
    const ok = await eventually(page, (screen, says) => {
      const t = document.getElementById('glance').textContent;
      return t.startsWith(screen) && t.includes(says);
    }, 3000, step.screen, step.says);
    const after = step.keys.join(', ').replace(' ', 'Space') || 'the start';
    check(ok, `after ${after} the line says ${step.screen}: …${step.says}…`,
          `(it says "${await line(page)}")`);
  }
  const listed = await page.$$eval('#screens dt', (d) => d.map((e) => e.textContent));
  const table = await page.evaluate(() =>
    JSON.parse(cString(Module._veldranGlanceTable())).places
      .filter((p) => p.line && p.screen !== 'ended').length);
  check(listed.length === table && listed.includes('Pattern edit'),
        'the guide lists each screen of the painter\'s table', `(${listed})`);
  await page.$eval('#guide', (g) => { g.open = false; });
  await page.click('#how');
  check(await page.$eval('#guide', (g) => g.open), '"How to paint" opens the guide');
  check(await page.$$eval('#keys button[data-key="HELP"]', (b) => b.length === 1),
        'HELP under the picture is still the PC-98 key');
  // The manual and the messages, linked from the page, as pages of the site.
  const linked = await page.evaluate(async () => Promise.all(
    ['manual.html', 'messages.html'].map(async (href) => {
      const link = document.querySelector(`a[href="${href}"]`);
      const text = link ? await (await fetch(link.href)).text() : '';
      return { href, ok: text.includes('<pre>') && text.includes('veldran') && text.length > 5000 };
    })));
  for (const l of linked) check(l.ok, `the page links ${l.href}, a page of the site`);
  await page.close();
} catch (e) {
  check(false, 'the help test ran to its end', String(e));
} finally {
  await browser.close();
  close();
}
process.exit(report());
