// What the storage tests need beyond harness.mjs: the painter started in a page whose IndexedDB
// commits can be held back or refused, keys played, the moment the canvas first shows a headless
// shot, a drive's files, and a file dropped.
import fs from 'node:fs';

import * as harness from './harness.mjs';

export const { sleep, check, report, serve, tempDir, launch, SKIPPED } = harness;

// False, said loudly, when the engine's browser is not installed (the other engines still run).
export function installed(engine) {
  const { executablePath } = harness.ENGINES[engine];
  if (fs.existsSync(executablePath)) return true;
  console.log(`SKIP ${engine}: ${executablePath} is not installed (tools/packages.sh test)`);
  return false;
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

// A page at the address once the painter has shown its first frame, its commits shaped as asked.
export async function openPainter(browser, url, commits = {}) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e}`));
  await page.setViewport({ width: 1280, height: 800 });
  if (commits.delayCommits || commits.faultCommits) {
    await page.evaluateOnNewDocument(shapeCommits, commits);
  }
  await page.goto(url);
  await harness.waitForFrames(page, 1);
  return page;
}

// Keys, the pointer and waits of a timeline (see timeline.mjs); shots are left to the caller.
export function play(page, steps) {
  return harness.play(page, steps, { shot: () => {} });
}

// From now on, every frame put on the canvas is compared with the PNG (base64); the first that
// equals it is timed, as is the first key pressed after this call.
export function armShot(page, png) {
  return harness.withImageDecoder(page, async (decode, b64) => {
    const { data: want, width, height } = await decode(`data:image/png;base64,${b64}`);
    const screen = document.getElementById('screen').getContext('2d');
    const same = () => {
      const have = screen.getImageData(0, 0, width, height).data;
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

export const { eventually } = harness;

// Gives a file to the page as a person dropping it on the page; the page's message afterwards.
export function drop(page, name, bytes) {
  return harness.drop(page, [{ name, bytes }]);
}
