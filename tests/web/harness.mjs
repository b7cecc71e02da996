// What the page's browser tests share: the site served on 127.0.0.1, a browser (Debian's
// chromium, or firefox-esr over WebDriver BiDi), a page with the painter started, and checks
// that count and report.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import * as timeline from './timeline.mjs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const SERVER_START_TRIES = 100;
const FIRST_FRAME_TIMEOUT_MS = 15000;
export const ENGINES = {
  chromium: { browser: 'chrome', executablePath: process.env.CHROMIUM || '/usr/bin/chromium' },
  firefox: { browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr' },
};

let passed = 0, failed = 0;
export function check(ok, what, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok   ${what}`);
  } else {
    failed++;
    console.log(`FAIL ${what} ${detail}`);
  }
  return ok;
}
// Prints the count and gives the exit status.
export function report() {
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 && passed > 0 ? 0 : 1;
}

export async function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// The site folder as any static server gives it.
export async function serve(site) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
                                   '--directory', site], { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < SERVER_START_TRIES; i++) {
    try { if ((await fetch(url)).ok) break; } catch (e) { await sleep(100); }
  }
  return { url, close: () => server.kill() };
}

export function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `veldran-${name}-`));
}

export const SKIPPED = 77;  // CTest's SKIP_RETURN_CODE for these tests

export async function launch(engine = 'chromium', profile = tempDir('profile')) {
  const e = ENGINES[engine];
  if (!fs.existsSync(e.executablePath)) {
    console.log(`SKIP: no ${engine} at ${e.executablePath} (tools/packages.sh test installs it)`);
    process.exit(SKIPPED);
  }
  return puppeteer.launch({
    browser: e.browser,
    executablePath: e.executablePath,
    headless: true,
    userDataDir: profile,
    args: engine === 'chromium' ? ['--no-sandbox', '--disable-gpu'] : [],
  });
}

// A page at the address with the viewport given, once the painter has shown its first frame.
export async function openPainter(browser, url, viewport = { width: 1280, height: 800 }) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e}`));
  await page.setViewport(viewport);
  await page.goto(url);
  await waitForFrames(page, 1);
  return page;
}

export async function waitForFrames(page, n) {
  await page.waitForFunction((n) => Number(document.body.dataset.frames || 0) >= n,
                             { timeout: FIRST_FRAME_TIMEOUT_MS }, n);
}

// The painter's screen, 640 x 400 RGBA as a byte count of each colour, cheap to compare.
export function canvasDigest(page) {
  return page.evaluate(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data;
    let h = 0;
    for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] * 7 + d[i + 1] * 3 + d[i + 2]) | 0;
    return h;
  });
}

// The canvas once it has stopped changing (the same over `ms`), as its digest.
export async function settledDigest(page, ms = 300, tries = 20) {
  let last = await canvasDigest(page);
  for (let i = 0; i < tries; i++) {
    await sleep(ms);
    const now = await canvasDigest(page);
    if (now === last) return now;
    last = now;
  }
  return last;
}

// Waits until `f` (evaluated in the page) is true; false if it never was within `ms`.
export async function eventually(page, f, ms = 3000, ...args) {
  try {
    await page.waitForFunction(f, { timeout: ms, polling: 50 }, ...args);
    return true;
  } catch (e) {
    return false;
  }
}

// Runs steps headless in its own folder under `work`, drive A: given those files; the folder.
export function headless(veldran, work, name, steps, driveFiles = []) {
  const dir = path.join(work, name);
  const drive = path.join(dir, 'A');
  fs.mkdirSync(drive, { recursive: true });
  for (const f of driveFiles) fs.copyFileSync(f, path.join(drive, path.basename(f)));
  fs.writeFileSync(path.join(dir, 'steps.vds'), timeline.asScript(steps));
  execFileSync(veldran, ['--headless', '--script', 'steps.vds', '--drive', `A=${drive}`],
               { cwd: dir, stdio: 'inherit' });
  return dir;
}

// In the page, a function from an image's address to its pixels (an ImageData), decoded with no
// colour conversion so that they compare with the canvas byte for byte.
export function imageDecoder(page) {
  return page.evaluateHandle(() => async (src) => {
    const bitmap = await createImageBitmap(await (await fetch(src)).blob(),
                                           { colorSpaceConversion: 'none' });
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return g.getImageData(0, 0, c.width, c.height);
  });
}

// Runs `f(decode, ...args)` in the page, `decode` being imageDecoder's function.
export async function withImageDecoder(page, f, ...args) {
  const decode = await imageDecoder(page);
  try {
    return await page.evaluate(f, decode, ...args);
  } finally {
    await decode.dispose();
  }
}

// Pixels of the canvas that differ from a PNG (as base64).
export function differingPixels(page, png) {
  return withImageDecoder(page, async (decode, b64) => {
    const { data: want, width, height } = await decode(`data:image/png;base64,${b64}`);
    const have = document.getElementById('screen').getContext('2d')
      .getImageData(0, 0, width, height).data;
    let n = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) n++;
    }
    return n;
  }, png);
}

// Waits until the canvas shows the headless shot; the pixels still differing at the end (a
// screenshot of the page is left beside the shot then).
const SHOT_TIMEOUT_MS = 8000;
export async function waitForShot(page, file) {
  const png = fs.readFileSync(file).toString('base64');
  const end = Date.now() + SHOT_TIMEOUT_MS;
  let n;
  do {
    n = await differingPixels(page, png);
    if (n === 0) return 0;
    await sleep(50);
  } while (Date.now() < end);
  await page.screenshot({ path: file.replace(/\.png$/, '-failed.png') });
  return n;
}

export const TAP_MS = 30;
const KEY_CODES = { RETURN: 'Enter', ESC: 'Escape', SPACE: ' ', SHIFT: 'ShiftLeft', HOME: 'Home' };
function keyCode(name) {
  if (KEY_CODES[name]) return KEY_CODES[name];
  if (/^f\d+$/.test(name)) return name.toUpperCase();
  if (/^\d$/.test(name)) return `Digit${name}`;
  if (/^[A-Z]$/.test(name)) return `Key${name}`;
  throw new Error(`no browser key for ${name}`);
}

// Keys, the pointer and waits of a timeline (see timeline.mjs), the pointer at the canvas's
// pixels wherever the page shows it; any other step goes to `more[step](...its arguments)`.
export async function play(page, steps, more = {}) {
  const r = await page.$eval('#screen', (c) => {
    const b = c.getBoundingClientRect();
    return { x: b.left, y: b.top, sx: b.width / c.width, sy: b.height / c.height };
  });
  for (const [what, ...a] of steps) {
    switch (what) {
      case 'wait': await sleep(a[0]); break;
      case 'tap':
        await page.keyboard.down(keyCode(a[0]));
        await sleep(TAP_MS);
        await page.keyboard.up(keyCode(a[0]));
        break;
      case 'type': await page.keyboard.type(a[0]); break;
      case 'mouse':
        await page.mouse.move(r.x + (a[0] + 0.5) * r.sx, r.y + (a[1] + 0.5) * r.sy);
        break;
      case 'down': await page.mouse.down({ button: a[0] }); break;
      case 'up': await page.mouse.up({ button: a[0] }); break;
      case 'click':
        await page.mouse.down({ button: a[0] });
        await sleep(TAP_MS);
        await page.mouse.up({ button: a[0] });
        break;
      default:
        if (!Object.hasOwn(more, what)) throw new Error(`no such step ${what}`);
        await more[what](...a);
    }
  }
}

// Gives files ({ name, bytes }) to the page as a person dropping them on it; the page's message
// afterwards.
export function drop(page, files) {
  return page.evaluate(async (files) => {
    const message = document.getElementById('message');
    message.textContent = '';
    const dt = new DataTransfer();
    for (const f of files) {
      const bytes = Uint8Array.from(atob(f.b64), (c) => c.charCodeAt(0));
      dt.items.add(new File([bytes], f.name));
    }
    const dropped = new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true });
    window.dispatchEvent(dropped);
    while (message.textContent === '') await new Promise((r) => setTimeout(r, 20));
    return message.textContent;
  }, files.map((f) => ({ name: f.name, b64: Buffer.from(f.bytes).toString('base64') })));
}
