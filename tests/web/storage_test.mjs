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
if (engines.length === 0) process.exit(harness.SKIPPED);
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
    await harness.eventually(page, () => document.getElementById('storage-status').dataset.persisted,
                             5000);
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
      const timedKey = patternSave.findLastIndex(([what]) => what === 'tap');
      await harness.play(page, patternSave.slice(0, timedKey));
      await harness.armShot(page, shot(patternRef, 'pattern-saved'));
      await harness.play(page, patternSave.slice(timedKey, -1));
      // The page tells of the refusal as the painter is told; 完了 would have come by then.
      await harness.eventually(page, (why) =>
        document.getElementById('message').textContent.includes(why), 5000, c.why);
      await sleep(500);
      check(!await harness.shotShown(page, 0), `${engine}: a write-back refused (${c.fault}) shows no 完了`);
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
      document.getElementById('message').textContent.includes('other tab has closed'), 5000),
          `${engine}: the second tab is told when the first has closed`);
  } finally {
    await browser.close();
  }
}

// ---- Back-up and restore of a drive.
const MTIME = Date.UTC(2020, 4, 17, 10, 20, 30);  // even seconds, as a zip keeps them
const backedUp = {
  'PIC.P16': Buffer.from(Array.from({ length: 2560 }, (_, i) => (i * 7) & 255)),
  'WORK\\': null,
  'WORK\\KEPT.PTN': Buffer.from(Array.from({ length: 1024 }, (_, i) => (i * 13) & 255)),
  'WORK\\DEEP\\': null,
  'WORK\\DEEP\\PAL.C16': Buffer.from(Array.from({ length: 256 }, (_, i) => 255 - i)),
  'EMPTY\\': null,
};

// Puts files and folders on a drive through the page's file system, stored.
function putOnDrive(page, files, drive = 'A') {
  const b64 = Object.fromEntries(Object.entries(files)
    .map(([k, v]) => [k, v === null ? null : v.toString('base64')]));
  return page.evaluate(async (files, drive, mtime) => {
    const paths = Object.entries(files).map(([dosPath, data]) => {
      const path = `/veldran/${drive}/${dosPath.replace(/\\/g, '/')}`.replace(/\/$/, '');
      if (data === null) FS.mkdirTree(path);
      else FS.writeFile(path, Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
      return path;
    });
    for (const path of paths.reverse()) FS.utime(path, mtime, mtime);  // folders after their files
    await DriveStore.commit();
  }, b64, drive, MTIME);
}

// The bytes of the "Download drive" button's zip.
async function downloadDrive(page, drive) {
  const b64 = await page.evaluate(async (drive) => {
    const link = new Promise((resolve) => {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        HTMLAnchorElement.prototype.click = click;
        resolve({ href: this.href, name: this.download });
      };
    });
    document.querySelector(`#backup button[data-drive="${drive}"]`).click();
    const { href, name } = await link;
    const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
    let s = '';
    for (const b of bytes) s += String.fromCharCode(b);
    return { name, b64: btoa(s) };
  }, drive);
  return { name: b64.name, bytes: Buffer.from(b64.b64, 'base64') };
}

// What Python's zipfile finds in an archive: name -> [bytes as base64, modification time].
function zipListing(file) {
  return JSON.parse(execFileSync('python3', ['-c', `
import base64, json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({i.filename: [base64.b64encode(z.read(i)).decode(), list(i.date_time)]
                  for i in z.infolist()}))`, file]));
}

// Drops an archive; answers its question (when it asks) with `answer`; the question and the
// page's message, and how long the page took.
async function dropArchive(page, name, bytes, answer = 'yes') {
  const start = Date.now();
  const asked = page.waitForSelector('#restore-question', { timeout: 3000 })
    .then(async (d) => {
      const question = await d.evaluate((e) => e.querySelector('p').textContent);
      await page.click(`#restore-question button[value="${answer}"]`);
      return question;
    }, () => null);
  const message = await harness.drop(page, name, bytes);
  const ms = Date.now() - start;
  return { question: await asked, message, ms };
}

async function backupRoundTrip(engine) {
  const browser = await harness.launch(engine);
  try {
    const page = await harness.openPainter(browser, url);
    await putOnDrive(page, backedUp);
    const zip = await downloadDrive(page, 'A');
    const zipFile = path.join(work, `${engine}-${zip.name}`);
    fs.writeFileSync(zipFile, zip.bytes);
    const inZip = zipListing(zipFile);
    const t = new Date(MTIME);  // a zip keeps the local time
    const zipTime = [t.getFullYear(), t.getMonth() + 1, t.getDate(), t.getHours(), t.getMinutes(),
                     t.getSeconds()];
    const want = Object.fromEntries(Object.entries(backedUp).map(([k, v]) =>
      [k.replace(/\\/g, '/'), [v === null ? '' : v.toString('base64'), zipTime]]));
    check(zip.name === 'drive-A.zip' && JSON.stringify(Object.keys(inZip).sort()) ===
          JSON.stringify(Object.keys(want).sort()) &&
          Object.entries(want).every(([k, v]) => JSON.stringify(inZip[k]) === JSON.stringify(v)),
          `${engine}: drive A:'s zip holds its folders and files, bytes and times, as zipfile reads it`,
          `(${zip.name}: ${JSON.stringify(inZip)})`);

    // Emptied, with another PIC.P16 in the way: the restore asks, names it, and brings all back.
    await page.evaluate(() => {
      const clear = (p) => {
        for (const n of FS.readdir(p)) {
          if (n === '.' || n === '..') continue;
          const q = `${p}/${n}`;
          if (FS.isDir(FS.stat(q).mode)) { clear(q); FS.rmdir(q); } else FS.unlink(q);
        }
      };
      clear('/veldran/A');
    });
    await putOnDrive(page, { 'PIC.P16': Buffer.alloc(512, 9) });
    const { question, message } = await dropArchive(page, zip.name, zip.bytes);
    check(question !== null && question.includes('A:\\PIC.P16') &&
          !question.includes('KEPT.PTN'), `${engine}: the restore names what it replaces`,
          `(asked "${question}")`);
    check(message.includes('3 files restored'), `${engine}: the restore says what it stored`,
          `(said "${message}")`);
    await page.reload();
    await page.waitForFunction(() => Number(document.body.dataset.frames || 0) >= 1);
    const back = await harness.driveFiles(page);
    const wantBack = Object.fromEntries(Object.entries(backedUp)
      .map(([k, v]) => [k, v === null ? '' : v.toString('base64')]));
    check(JSON.stringify(back, Object.keys(back).sort()) ===
          JSON.stringify(wantBack, Object.keys(wantBack).sort()),
          `${engine}: after a reload the drive is as backed up, byte for byte, folders kept`,
          `(${JSON.stringify(Object.keys(back))})`);
    const times = await page.evaluate(() => ['PIC.P16', 'WORK/DEEP/PAL.C16']
      .map((p) => FS.stat(`/veldran/A/${p}`).mtime.getTime()));
    check(times.every((t) => t === MTIME), `${engine}: restored files keep their times`,
          `(${times.map((t) => new Date(t).toISOString())})`);

    // Answered no, nothing changes.
    await putOnDrive(page, { 'PIC.P16': Buffer.alloc(512, 9) });
    const no = await dropArchive(page, zip.name, zip.bytes, 'no');
    const kept = (await harness.driveFiles(page))['PIC.P16'];
    check(no.message.includes('nothing restored') && kept === Buffer.alloc(512, 9).toString('base64'),
          `${engine}: a restore answered no changes nothing`, `(said "${no.message}")`);

    // Bad archives: one message each, nothing stored, the page answering at once.
    const dir = harness.tempDir('archives');
    execFileSync('python3', [path.join(path.dirname(new URL(import.meta.url).pathname),
                                       'bad_archives.py'), dir]);
    const before = await harness.driveFiles(page);
    const bad = { bomb: 'claim', climb: 'outside the drive', absolute: 'outside the drive',
                  link: 'is a link', many: '1000 entries', damaged: 'damaged',
                  notzip: 'not a zip archive' };
    for (const [name, why] of Object.entries(bad)) {
      const r = await dropArchive(page, `${name}.zip`, fs.readFileSync(path.join(dir, `${name}.zip`)));
      check(r.question === null && r.message.includes(why) && r.message.includes('nothing restored')
            && r.ms < 2000, `${engine}: ${name}.zip is refused whole with one message`,
            `(said "${r.message}" after ${r.ms} ms${r.question ? `, asked "${r.question}"` : ''})`);
    }
    check(JSON.stringify(await harness.driveFiles(page)) === JSON.stringify(before),
          `${engine}: nothing from a refused archive is on the drive`);
    const mixed = await dropArchive(page, 'mixed.zip', fs.readFileSync(path.join(dir, 'mixed.zip')));
    const afterMixed = await harness.driveFiles(page);
    check(/NOTE\.TXT: not a DOS name/.test(mixed.message) && /SHORT\.PTN: 100 bytes/.test(mixed.message)
          && /LONGERNAME\.PTN: not a DOS name/.test(mixed.message) && mixed.message.includes('1 file restored')
          && 'GOOD.PTN' in afterMixed && !('SHORT.PTN' in afterMixed),
          `${engine}: entries a drive cannot hold are refused one by one, the rest stored`,
          `(said "${mixed.message}")`);
    fs.rmSync(dir, { recursive: true, force: true });
  } finally {
    await browser.close();
  }
}

try {
  for (const engine of engines) {
    await backupRoundTrip(engine);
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
