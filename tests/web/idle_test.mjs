// The tab sleeps while a button is merely held: with the right button held in the open panel (on
// a swatch, then below the grid) the program runs only for its deadlines and the inputs that
// come, as it does with nothing held. The program's running time is read from the page's own
// turns: from each wake-up of the program to its next wait.
// Usage: node idle_test.mjs SITE_DIR [chromium|firefox]
import { check, eventually, launch, openPainter, report, serve, sleep } from './harness.mjs';

const [site, engine = 'chromium'] = process.argv.slice(2);
const TAP_MS = 60;
const SIZE_NOTICE_MS = 1200;
const HELD_MS = 2500;  // at each of the two spots
// The panel opened at (200, 150): its swatch 2 at offset (76, 24); (260, 300) is below the grid.
const PANEL_AT = [200, 150];
const SWATCH = [276, 174];
const BELOW_GRID = [260, 300];
// With nothing held the program runs well under 1 % of the time; a busy loop runs nearly all of
// it, also on a loaded machine.
const MAX_RUNNING_SHARE = 0.1;

// Wraps the page's wait so that the program's turns and its time between them are counted.
function countTurns(page) {
  return page.evaluate(() => {
    const turns = { count: 0, runningMs: 0, since: null };  // null: in the wait it came in
    const wait = Module.veldran.wait;
    Module.veldran.wait = (millis, wakeUp) => {
      if (turns.since !== null) turns.runningMs += performance.now() - turns.since;
      turns.count++;
      wait(millis, () => {
        turns.since = performance.now();
        wakeUp();
      });
    };
    window.veldranTurns = turns;
  });
}
// The program's turns and its share of the time over `ms` milliseconds.
async function turnsOver(page, ms, during) {
  const read = () => page.evaluate(() => ({ ...window.veldranTurns, now: performance.now() }));
  const before = await read();
  await during(ms);
  const after = await read();
  const wall = after.now - before.now;
  return {
    perSecond: (after.count - before.count) / wall * 1000,
    share: (after.runningMs - before.runningMs) / wall,
  };
}
const shown = (t) => `${(t.share * 100).toFixed(1)} % of the time, ${t.perSecond.toFixed(0)} ` +
                     'turns a second';

const { url, close } = await serve(site);
const browser = await launch(engine);
try {
  const page = await openPainter(browser, url);
  const r = await page.$eval('#screen', (c) => {
    const b = c.getBoundingClientRect();
    return { x: b.left, y: b.top, sx: b.width / c.width, sy: b.height / c.height };
  });
  const moveTo = ([x, y]) => page.mouse.move(r.x + (x + 0.5) * r.sx, r.y + (y + 0.5) * r.sy);
  const tap = async (key) => {
    await page.keyboard.down(key);
    await sleep(TAP_MS);
    await page.keyboard.up(key);
  };
  await tap('Enter');
  await sleep(200);
  await tap('Shift');
  await sleep(100);
  await tap('Digit5');
  await sleep(SIZE_NOTICE_MS);
  await countTurns(page);

  const idle = await turnsOver(page, HELD_MS, sleep);
  console.log(`nothing held on the main screen: ${shown(idle)}`);

  await moveTo(PANEL_AT);
  await page.mouse.down({ button: 'left' });
  await sleep(TAP_MS);
  await page.mouse.up({ button: 'left' });
  const open = await eventually(page, () =>
    document.getElementById('glance').textContent.startsWith('Panel'));
  check(open, 'a left click opens the panel');

  await moveTo(SWATCH);
  await page.mouse.down({ button: 'right' });
  const held = await turnsOver(page, 2 * HELD_MS, async (ms) => {
    await sleep(ms / 2);
    await moveTo(BELOW_GRID);
    await sleep(ms / 2);
  });
  await page.mouse.up({ button: 'right' });
  check(held.share < MAX_RUNNING_SHARE,
        `the right button held in the open panel: the program runs ${shown(held)}`,
        `(at most ${MAX_RUNNING_SHARE * 100} %)`);
} finally {
  await browser.close();
  close();
}
process.exit(report());
