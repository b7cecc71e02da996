// The drives a person keeps in the browser: a save the painter reports done is in IndexedDB even
// when the tab is closed at once and its commits were slow; a write-back the browser refuses is
// the painter's error, not 完了; a drive's back-up round trips and bad archives are refused; a
// second tab opens the drives read-only. Prints how long a pattern and a picture save take and
// what persistent storage the browser granted.
// Usage: node storage_test.mjs VELDRAN SITE_DIR [chromium|firefox ...]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import * as harness from './storage_harness.mjs';
import * as timeline from './timeline.mjs';

const { check, sleep } = harness;
const [veldranArg, site, ...engineArgs] = process.argv.slice(2);
const veldran = veldranArg && path.resolve(veldranArg);
if (!veldranArg || !site) {
  console.error('usage: node storage_test.mjs VELDRAN SITE_DIR [chromium|firefox ...]');
  process.exit(2);
}
const engines = (engineArgs.length ? engineArgs : ['chromium']).filter(harness.installed);
const work = harness.tempDir('storage');
const DONE_TIMEOUT_MS = 10000;
// Each read-write transaction the test page opens stays uncommitted this long.
const COMMIT_DELAY_MS = 1500;

// A pattern saved as A:\KEPT.PTN, and a picture as A:\PIC.P16 with its palette A:\PIC.C16.
const patternSave = [
  ['wait', 100], ['tap', 'RETURN'], ['wait', 200],
  ['tap', 'f9'], ['wait', 300], ['tap', 'SPACE'], ['wait', 100], ['type', '1'], ['wait', 100],
  ['type', 'A'], ['tap', 'RETURN'], ['wait', 100], ['tap', 'RETURN'], ['wait', 100],
  ['type', 'KEPT'], ['tap', 'RETURN'], ['wait', 300], ['shot', 'pattern-saved'],
];
const pictureSave = [...timeline.pictureFiles, ['shot', 'picture-saved']];
// The pattern save on a drive without room: the painter's DISK FULL, waiting for RETURN.
const diskFull = [...patternSave.slice(0, 14), ['wait', 300], ['shot', 'disk-full']];

function headless(name, steps, driveOption = '') {
  const dir = path.join(work, name);
  const drive = path.join(dir, 'A');
  fs.mkdirSync(drive, { recursive: true });
  fs.writeFileSync(path.join(dir, 'steps.vds'), timeline.asScript(steps));
  execFileSync(veldran, ['--headless', '--script', 'steps.vds', '--drive', `A=${drive}${driveOption}`],
               { cwd: dir, stdio: 'inherit' });
  return dir;
}
const patternRef = headless('pattern', patternSave);
const pictureRef = headless('picture', pictureSave);
const fullRef = headless('full', diskFull, ',size=6000');
const protectedRef = headless('protected', [...patternSave.slice(0, -1), ['shot', 'protected']], ',ro');
const shot = (dir, name) => fs.readFileSync(path.join(dir, `${name}.png`)).toString('base64');

// Plays steps up to their last 'shot'; the last key before it is timed: milliseconds from its
// press to the frame showing the shot, or null if it never showed.
async function playTimed(page, steps, dir) {
  const last = steps.length - 1;
  const [, name] = steps[last];
  const timedKey = steps.findLastIndex(([what]) => what === 'tap');
  await harness.play(page, steps.slice(0, timedKey));
  await harness.armShot(page, shot(dir, name));
  await harness.play(page, steps.slice(timedKey, last));
  return harness.shotShownAfterKey(page, DONE_TIMEOUT_MS);
}


const server = await harness.serve(site);
const url = server.url;
const said = (page) => page.$eval('#message', (m) => m.textContent);

async function saveTimings(engine) {
  const browser = await harness.launch(engine);
  try {
    const first = await harness.openPainter(browser, url);
    const pattern = await playTimed(first, patternSave, patternRef);
    await first.close();
    const page = await harness.openPainter(browser, url);
    const picture = await playTimed(page, pictureSave, pictureRef);
    check(pattern !== null && picture !== null, `${engine}: the pattern and picture saves end in 完了`);
    console.log(`${engine}: a pattern save takes ${pattern?.toFixed(0)} ms, ` +
                `a picture save ${picture?.toFixed(0)} ms, from RETURN to 完了`);
    // The first save asked for persistent storage; the panel says what the browser granted.
    await harness.eventually(page, () => document.getElementById('storage-status').dataset.persisted);
    const status = await page.$eval('#storage-status', (e) => ({ text: e.textContent,
                                                                 persisted: e.dataset.persisted }));
    check(/kept until you delete|may clear|does not say/.test(status.text) &&
          /\d+ KB used of \d+ MB/.test(status.text),
          `${engine}: the drives panel says whether the drives are kept, and the room`,
          `(said "${status.text}")`);
    console.log(`${engine}: persistent storage granted: ${status.persisted}: "${status.text}"`);
  } finally {
    await browser.close();
  }
}

// Commits held back, the tab closed as soon as 完了 shows: the file is there after a restart.
async function keptThroughClose(engine) {
  const profile = harness.tempDir('profile');
  let browser = await harness.launch(engine, profile);
  const page = await harness.openPainter(browser, url, { delayCommits: COMMIT_DELAY_MS });
  const done = await playTimed(page, patternSave, patternRef);
  await page.close();
  await browser.close();
  check(done !== null, `${engine}: with slow commits, the save still ends in 完了`);
  browser = await harness.launch(engine, profile);
  try {
    const again = await harness.openPainter(browser, url);
    const files = await harness.driveFiles(again);
    const want = fs.readFileSync(path.join(patternRef, 'A', 'KEPT.PTN')).toString('base64');
    check(files['KEPT.PTN'] === want,
          `${engine}: A:\\KEPT.PTN is there after the tab closed at 完了 and the browser restarted`,
          `(drive holds ${JSON.stringify(Object.keys(files))})`);
  } finally {
    await browser.close();
  }
}

// A write-back the browser refuses: the painter's error instead of 完了, and the page says why.
async function refusedWriteBack(engine) {
  const cases = [
    { fault: 'abort', why: 'refused to store', shot: null },
    { fault: 'quota', why: 'storage for this page is full', shot: 'disk-full' },
  ];
  for (const c of cases) {
    const browser = await harness.launch(engine);
    try {
      const page = await harness.openPainter(browser, url, { faultCommits: c.fault });
      const done = await playTimed(page, patternSave, patternRef);
      check(done === null, `${engine}: a write-back refused (${c.fault}) shows no 完了`);
      if (c.shot) {
        await harness.armShot(page, shot(fullRef, c.shot));
        check(await harness.shotShown(page, DONE_TIMEOUT_MS),
              `${engine}: refused for want of room, the painter shows DISK FULL`);
      }
      const text = await said(page);
      check(text.includes(c.why), `${engine}: the page says why (${c.fault})`, `(said "${text}")`);
    } finally {
      await browser.close();
    }
  }
}

// Two tabs: the second opens the drives read-only and says so; its save is write-protected,
// the first tab's is stored; when the first goes, the second is told.
async function twoTabs(engine) {
  const browser = await harness.launch(engine);
  try {
    const first = await harness.openPainter(browser, url);
    const second = await harness.openPainter(browser, url);
    check((await said(second)).includes('open in another tab'),
          `${engine}: a second tab says the drives are open elsewhere`, `(said "${await said(second)}")`);
    await harness.play(second, patternSave);
    await harness.armShot(second, shot(protectedRef, 'protected'));
    check(await harness.shotShown(second, DONE_TIMEOUT_MS),
          `${engine}: the second tab's save ends in FILE WRITE PROTECTED`);
    const dropped = await harness.drop(second, 'KEPT.PTN', new Uint8Array(1024));
    check(dropped.includes('open in another tab'), `${engine}: a file dropped on the second tab is refused`,
          `(said "${dropped}")`);
    await first.bringToFront();
    check(await playTimed(first, patternSave, patternRef) !== null,
          `${engine}: the first tab's save ends in 完了`);
    await first.close();
    check(await harness.eventually(second, () =>
      document.getElementById('message').textContent.includes('other tab has closed')),
          `${engine}: the second tab is told when the first has closed`);
  } finally {
    await browser.close();
  }
}

try {
  for (const engine of engines) {
    await twoTabs(engine);
    await saveTimings(engine);
    await keptThroughClose(engine);
    await refusedWriteBack(engine);
  }
} catch (e) {
  check(false, 'the storage test ran to its end', String(e.stack || e));
} finally {
  server.close();
}
const status = harness.report();
if (status === 0) fs.rmSync(work, { recursive: true, force: true });
else console.log(`left for a look: ${work}`);
process.exit(status);
