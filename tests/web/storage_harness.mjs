// What the storage tests need of a browser: the site served, chromium or firefox-esr with a
// profile that may outlive it, the painter started in a page whose IndexedDB commits can be held
// back or refused, keys played, and the moment the canvas first shows a headless shot.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const FIRST_FRAME_TIMEOUT_MS = 15000;
const TAP_MS = 30;
const ENGINES = {
  chromium: { browser: 'chrome', executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
              args: ['--no-sandbox', '--disable-gpu'] },
  firefox: { browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
             args: [] },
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
export function report() {
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 && passed > 0 ? 0 : 1;
}

export function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `veldran-${name}-`));
}

async function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

export async function serve(site) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
                                   '--directory', site], { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try { if ((await fetch(url)).ok) break; } catch (e) { await sleep(100); }
  }
  return { url, close: () => server.kill() };
}

// False, said loudly, when the engine's browser is not installed.
export function installed(engine) {
  if (fs.existsSync(ENGINES[engine].executablePath)) return true;
  console.log(`SKIP ${engine}: ${ENGINES[engine].executablePath} is not installed`);
  return false;
}

export async function launch(engine, profile = tempDir('profile')) {
  const e = ENGINES[engine];
  return puppeteer.launch({ browser: e.browser, executablePath: e.executablePath, headless: true,
                            userDataDir: profile, args: e.args });
}

// Runs in the page before its scripts: each read-write transaction is held uncommitted for
// `delayCommits` ms by a chain of reads, or refused at its first write (`faultCommits`).
function shapeCommits({ delayCommits, faultCommits }) {
  if (delayCommits) {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
      const tx = transaction.call(this, names, mode, ...rest);
      if (mode !== 'readwrite') return tx;
      const store = tx.objectStore(typeof names === 'string' ? names : names[0]);
      const until = performance.now() + delayCommits;
      const hold = () => { if (performance.now() < until) store.count().onsuccess = hold; };
      hold();
      return tx;
    };
  }
  // 'abort': the browser takes the write, then aborts the transaction; 'quota': it refuses the
  // write as past the origin's quota.
  if (faultCommits) {
    for (const op of ['put', 'add', 'delete']) {
      const write = IDBObjectStore.prototype[op];
      IDBObjectStore.prototype[op] = function (...args) {
        if (faultCommits === 'quota') {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        }
        const request = write.apply(this, args);
        this.transaction.abort();
        return request;
      };
    }
  }
}

// A page at the address once the painter has shown its first frame.
export async function openPainter(browser, url, commits = {}) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e}`));
  await page.setViewport({ width: 1280, height: 800 });
  if (commits.delayCommits || commits.faultCommits) {
    await page.evaluateOnNewDocument(shapeCommits, commits);
  }
  await page.goto(url);
  await page.waitForFunction(() => Number(document.body.dataset.frames || 0) >= 1,
                             { timeout: FIRST_FRAME_TIMEOUT_MS });
  return page;
}

const KEY_CODES = { RETURN: 'Enter', ESC: 'Escape', SPACE: ' ', SHIFT: 'ShiftLeft', HOME: 'Home' };
function keyCode(name) {
  if (KEY_CODES[name]) return KEY_CODES[name];
  if (/^f\d+$/.test(name)) return name.toUpperCase();
  if (/^\d$/.test(name)) return `Digit${name}`;
  if (/^[A-Z]$/.test(name)) return `Key${name}`;
  throw new Error(`no browser key for ${name}`);
}

// Keys, the pointer and waits of a timeline (see timeline.mjs); shots are left to the caller.
export async function play(page, steps) {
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
      case 'click':
        await page.mouse.down({ button: a[0] });
        await sleep(TAP_MS);
        await page.mouse.up({ button: a[0] });
        break;
      case 'shot': break;
      default: throw new Error(`no such step ${what}`);
    }
  }
}

// From now on, every frame put on the canvas is compared with the PNG (base64); the first that
// equals it is timed, as is the first key pressed after this call.
export function armShot(page, png) {
  return page.evaluate(async (b64) => {
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none' });
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const want = g.getImageData(0, 0, c.width, c.height).data;
    const screen = document.getElementById('screen').getContext('2d');
    const same = () => {
      const have = screen.getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < want.length; i += 4) {
        if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
          return false;
        }
      }
      return true;
    };
    const watch = { keyAt: null, shownAt: null };
    window.shotWatch = watch;
    window.addEventListener('keydown', () => { watch.keyAt ??= performance.now(); },
                            { capture: true, once: true });
    const present = Module.veldran.present;
    Module.veldran.present = function (...args) {
      present.apply(this, args);
      if (watch.shownAt === null && same()) watch.shownAt = performance.now();
    };
    if (same()) watch.shownAt = performance.now();
  }, png);
}

async function waitForShot(page, ms) {
  if (ms === 0) return page.evaluate(() => window.shotWatch.shownAt !== null);
  try {
    await page.waitForFunction(() => window.shotWatch.shownAt !== null, { timeout: ms, polling: 50 });
    return true;
  } catch (e) {
    return false;
  }
}
export const shotShown = waitForShot;

// Milliseconds from the key to the shot (see armShot), or null if the shot did not show.
export async function shotShownAfterKey(page, ms) {
  if (!await waitForShot(page, ms)) return null;
  return page.evaluate(() => window.shotWatch.shownAt - window.shotWatch.keyAt);
}

// The files of a drive in the page's file system: DOS path -> bytes as base64, folders as
// 'NAME\' -> ''.
export function driveFiles(page, drive = 'A') {
  return page.evaluate((drive) => {
    const out = {};
    const walk = (folder, prefix) => {
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..') continue;
        const p = `${folder}/${name}`;
        if (FS.isDir(FS.stat(p).mode)) {
          out[`${prefix}${name}\\`] = '';
          walk(p, `${prefix}${name}\\`);
        } else {
          let s = '';
          for (const b of FS.readFile(p)) s += String.fromCharCode(b);
          out[prefix + name] = btoa(s);
        }
      }
    };
    walk(`/veldran/${drive}`, '');
    return out;
  }, drive);
}

// Waits until `f` (evaluated in the page) is true; false if it never was within `ms`.
export async function eventually(page, f, ms = 5000, ...args) {
  try {
    await page.waitForFunction(f, { timeout: ms, polling: 50 }, ...args);
    return true;
  } catch (e) {
    return false;
  }
}

// Gives a file to the page as a person dropping it on the page; the page's message afterwards.
export function drop(page, name, bytes) {
  return page.evaluate(async (name, b64) => {
    const message = document.getElementById('message');
    message.textContent = '';
    const dt = new DataTransfer();
    dt.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    while (message.textContent === '') await new Promise((r) => setTimeout(r, 20));
    return message.textContent;
  }, name, Buffer.from(bytes).toString('base64'));
}
