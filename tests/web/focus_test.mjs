// The keyboard belongs to what has the focus: the painter takes it at the start; the page's own
// controls keep their keys; Tab moves on; the browser's shortcuts pass; and once the painter has
// ended its handlers are gone and "Start again" has the focus.
// Usage: node focus_test.mjs SITE_DIR [chromium|firefox]
import { check, eventually, launch, openPainter, report, serve, settledDigest, sleep }
  from './harness.mjs';

const [site, engine = 'chromium'] = process.argv.slice(2);
const SETTLE_MS = 600;
const active = (page) => page.evaluate(() => document.activeElement.id);
const painterFocused = async (page) => ['screen', 'ime'].includes(await active(page));

// Whether a key event given to the painter's canvas had its browser action prevented, from a
// synthetic event (it cannot reload or zoom, but the painter's handler sees it as a real one).
function prevented(page, init) {
  return page.evaluate((init) => {
    const canvas = document.getElementById('screen');
    const down = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    const notPrevented = canvas.dispatchEvent(down);
    canvas.dispatchEvent(new KeyboardEvent('keyup', { bubbles: true, cancelable: true, ...init }));
    return !notPrevented;
  }, init);
}
// The browser's shortcuts and keys it keeps: none is taken by the painter.
const SHORTCUTS = [
  { what: 'zoom in', code: 'Equal', key: '=', ctrlKey: true },
  { what: 'zoom out', code: 'Minus', key: '-', ctrlKey: true },
  { what: 'zoom reset', code: 'Digit0', key: '0', ctrlKey: true },
  { what: 'find', code: 'KeyF', key: 'f', ctrlKey: true },
  { what: 'print', code: 'KeyP', key: 'p', ctrlKey: true },
  { what: 'reload', code: 'KeyR', key: 'r', ctrlKey: true },
  { what: 'new tab', code: 'KeyT', key: 't', ctrlKey: true },
  { what: 'new window', code: 'KeyN', key: 'n', ctrlKey: true },
  { what: 'reload (F5)', code: 'F5', key: 'F5' },
  { what: 'full screen (F11)', code: 'F11', key: 'F11' },
  { what: 'developer tools (F12)', code: 'F12', key: 'F12' },
  { what: 'Tab', code: 'Tab', key: 'Tab' },
];
// Keys the painter does take (CTRL+C, STOP, ends it below).
const PAINTER_KEYS = [
  { what: 'a letter', code: 'KeyA', key: 'a' },
  { what: 'f9', code: 'F9', key: 'F9' },
  { what: 'CTRL+L (HOME CLR)', code: 'KeyL', key: 'l', ctrlKey: true },
];

const { url, close } = await serve(site);
const browser = await launch(engine);
try {
  const page = await openPainter(browser, url);
  check(await painterFocused(page), 'the painter has the focus at the start',
        `(${await active(page)} has)`);
  await page.keyboard.press('Enter');  // leaves the title
  await sleep(SETTLE_MS);

  // A page control keeps its keys, and the painter sees none of them.
  const before = await settledDigest(page);
  await page.focus('#drive');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('F9');
  await sleep(SETTLE_MS);
  check(await page.$eval('#drive', (s) => s.value) === 'B', 'ArrowDown in the drive list picks B:');
  check(await settledDigest(page) === before, 'F9 in the drive list leaves the painter alone');
  await page.focus('#aspect');
  await page.keyboard.press(' ');
  check(await page.$eval('#aspect', (c) => c.checked), 'Space ticks the 4:3 box');
  await page.keyboard.press(' ');

  // Tab and Shift+Tab move the focus out of the painter and back.
  await page.focus('#screen');
  await page.keyboard.press('Tab');
  const after = await active(page);
  check(!(await painterFocused(page)), 'Tab moves the focus out of the painter', `(to ${after})`);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  check(await painterFocused(page), 'Shift+Tab brings it back', `(${await active(page)})`);

  // An on-page key pressed from the keyboard: f·9 opens the pattern-edit screen.
  await page.focus('#keys button[data-key="f9"]');
  await page.keyboard.press('Enter');
  await sleep(SETTLE_MS);
  check(await settledDigest(page) !== before, 'Enter on the f·9 button presses f9');

  // What the painter takes and what it leaves to the browser (the painter's keys go in last:
  // they change its screen).
  await page.focus('#screen');
  for (const k of SHORTCUTS) {
    check(!(await prevented(page, k)), `${k.what} passes to the browser`);
  }
  for (const k of PAINTER_KEYS) {
    check(await prevented(page, k), `${k.what} goes to the painter`);
  }

  // The end: CTRL+C is STOP; then Y and RETURN.
  await sleep(SETTLE_MS);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await sleep(SETTLE_MS);
  await page.keyboard.type('Y');
  await page.keyboard.press('Enter');
  check(await eventually(page, () => document.body.dataset.state === 'ended'),
        'CTRL+C, Y and RETURN end the painter');
  check(await active(page) === 'again', '"Start again" has the focus once the painter ended',
        `(${await active(page)} has)`);
  check(!(await prevented(page, { code: 'KeyA', key: 'a' })),
        'the ended painter takes no more keys');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  check(true, 'Enter on "Start again" starts the painter again');
  await page.close();
} catch (e) {
  check(false, 'the focus test ran to its end', String(e));
} finally {
  await browser.close();
  close();
}
process.exit(report());
