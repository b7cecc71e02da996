// The browser build in Debian's chromium against the same steps run headless: every picture the
// timeline names must be the same on the page's canvas as in the headless runner's shot, pixel
// for pixel. Besides: files kept across a reload, a download giving back the saved bytes, files
// dropped on the page, wrong files refused with a message, a browser that keeps no files.
// In firefox (over WebDriver BiDi, which has no input-method composition) the input method's
// text is typed as keys instead.
// Usage: node browser_test.mjs VELDRAN SITE_DIR [chromium|firefox]
import fs from 'node:fs';
import path from 'node:path';

import {
  TAP_MS, check, drop, launch, play as playSteps, report, headless as run, serve, sleep, tempDir,
  waitForShot, withImageDecoder,
} from './harness.mjs';
import * as timeline from './timeline.mjs';

const [veldran, site, engine = 'chromium'] = process.argv.slice(2);
if (!veldran || !site) {
  console.error('usage: node browser_test.mjs VELDRAN SITE_DIR');
  process.exit(2);
}
const CURSOR_HALF_PERIOD_MS = 250;
const work = tempDir('web');

// ---- The headless side: each run in its own folder, drive A: given.
const headless = (name, steps, driveFiles) => run(veldran, work, name, steps, driveFiles);
const first = headless('first', timeline.firstVisit);
const pictures = headless('pictures', timeline.pictureFiles);
const pictureFiles = ['PIC.P16', 'PIC.C16'].map((n) => path.join(pictures, 'A', n));
const second = headless('second', timeline.secondVisit,
                        [path.join(first, 'A', 'EDITED.PTN'), ...pictureFiles]);

// ---- The site on 127.0.0.1.
const { url, close: stopServer } = await serve(site);

const browser = await launch(engine, path.join(work, 'profile'));

// ---- The browser side.
// The frames the page's host makes over `ms` milliseconds.
async function framesMadeOver(page, ms) {
  const made = () => page.evaluate(() => Module._veldranFramesMade());
  const before = await made();
  await sleep(ms);
  return (await made()) - before;
}

// Gives the painter the keyboard where a page control took it, as Tab back to it would.
async function focusPainter(page) {
  await page.evaluate(() => {
    if (!['screen', 'ime'].includes(document.activeElement.id)) {
      document.getElementById('screen').focus();
    }
  });
}

// The timeline's steps, and besides what the page alone can show: the input method, the buzzer,
// frames made, the STOP button, shots compared with the headless ones and the PNG download.
async function play(page, steps, shots) {
  await focusPainter(page);
  await playSteps(page, steps, {
    async ime(text) {
      if (engine === 'firefox') {
        await page.keyboard.type(text);
        return;
      }
      // What an input method does: a composition in the focused text field, then committed.
      const cdp = await page.createCDPSession();
      await page.focus('#ime');
      await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length,
                                                  selectionEnd: text.length });
      await cdp.send('Input.insertText', { text });
      await cdp.detach();
    },
    async sound(on) {
      // The audio context resumes in its own time.
      await page.waitForFunction((on) => !on || sound.context.state === 'running',
                                 { timeout: 1000 }, on).catch(() => {});
      const heard = await page.evaluate(() => ({
        on: sound.on, gain: sound.gain.gain.value, state: sound.context.state,
        tone: BUZZER_GAIN,
      }));
      // Headless firefox finds no sound device here: its audio context stays suspended, so
      // only the tone's switch and level are checked there.
      const running = engine === 'firefox' ? undefined : 'running';
      const want = on ? { on: true, gain: heard.tone, state: running } : { on: false, gain: 0 };
      const ok = heard.on === want.on && Math.abs(heard.gain - want.gain) < 1e-6 &&
        (!want.state || heard.state === want.state);
      const unchecked = running ? '' : ' (its audio state not checked: no sound device)';
      check(ok, `the buzzer is ${on ? 'on' : 'off'}${unchecked}`, JSON.stringify(heard));
    },
    async idle(ms) {
      const presents = () => page.evaluate(() => Number(document.body.dataset.frames));
      const before = await presents();
      const made = await framesMadeOver(page, ms);
      const presented = (await presents()) - before;
      check(presented === 0, `no frame is presented while nothing changes for ${ms} ms`,
            `(${presented} were)`);
      check(made === 0, `no frame is made while nothing changes for ${ms} ms`, `(${made} were)`);
    },
    async blinking(ms) {
      // The text cursor changes phase every 250 ms: a frame for each, and none besides.
      const made = await framesMadeOver(page, ms);
      const phases = ms / CURSOR_HALF_PERIOD_MS;
      check(Math.abs(made - phases) <= 1,
            `while the cursor blinks, a frame for each of its ${phases} phases in ${ms} ms`,
            `(${made} were made)`);
    },
    async stop() {
      const b = await page.$('#keys button[data-key="STOP"]');
      const box = await b.boundingBox();
      // Where a person's pointer would go to press the button; it leaves the canvas.
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await sleep(TAP_MS);
      await page.mouse.up();
    },
    async shot(name) {
      const n = await waitForShot(page, path.join(shots, `${name}.png`));
      check(n === 0, `picture "${name}" as headless`, `(${n} pixels differ)`);
      if (name === 'stroke') {
        const menu = await page.$eval('#screen', (c) =>
          c.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })));
        check(!menu, 'the canvas opens no context menu');
      }
      // VELDRAN_WEB_SHOTS=DIR keeps what the page looked like there, for the documentation.
      if (process.env.VELDRAN_WEB_SHOTS) {
        await page.screenshot({ path: path.join(process.env.VELDRAN_WEB_SHOTS, `${name}.png`) });
      }
    },
    async picture(name) {
      const n = await pictureDifference(page, path.join(shots, name));
      check(n === 0, `the PNG download at "${name}" is page 0 as headless`,
            `(${n} pixels differ)`);
      await focusPainter(page);
    },
  });
}

// Page 0 through the palette, as RGB bytes, from the headless dumps NAME.pgm and NAME.pal.
function expectedPicture(name) {
  const pgm = fs.readFileSync(`${name}.pgm`);
  const numbers = pgm.subarray(pgm.length - 640 * 400);
  const palette = fs.readFileSync(`${name}.pal`, 'utf8').trim().split('\n').map((line) => {
    const code = parseInt(line.split(' ')[1], 16);
    return [(code >> 4) & 15, (code >> 8) & 15, code & 15].map((gun) => gun * 17);
  });
  return Buffer.from([...numbers].flatMap((n) => palette[n]));
}

// Pixels of the page's "Picture as PNG" download that differ from the headless page 0.
async function pictureDifference(page, name) {
  await page.evaluate(() => {
    window.pictureLink = new Promise((resolve) => {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        if (this.download !== 'veldran.png') return click.call(this);
        HTMLAnchorElement.prototype.click = click;
        resolve(this.href);
      };
    });
  });
  await page.click('#picture');
  const rgb = await withImageDecoder(page, async (decode) => {
    const { data } = await decode(await window.pictureLink);
    return [...data].filter((v, i) => i % 4 !== 3);
  });
  const want = expectedPicture(name);
  if (rgb.length !== want.length) return Infinity;
  let n = 0;
  for (let i = 0; i < want.length; i += 3) {
    if (rgb[i] !== want[i] || rgb[i + 1] !== want[i + 1] || rgb[i + 2] !== want[i + 2]) n++;
  }
  return n;
}

// The files the panel lists for a drive: name -> size.
function listed(page, drive) {
  return page.$$eval(`#listing table[data-drive="${drive}"] tr`, (rows) => Object.fromEntries(
    rows.map((r) => [r.cells[0].textContent, Number(r.cells[1].textContent)])));
}

// The bytes behind a file's download link.
function downloaded(page, drive, name) {
  return page.evaluate(async (drive, name) => {
    const links = [...document.querySelectorAll(`#listing table[data-drive="${drive}"] a`)];
    const link = links.find((a) => a.textContent === name);
    if (!link) return null;
    return [...new Uint8Array(await (await fetch(link.href)).arrayBuffer())];
  }, drive, name);
}

try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e}`));
  await page.setViewport({ width: 1400, height: 900 });

  // First visit, cold: nothing cached, no drives yet.
  const loadStart = Date.now();
  await page.goto(url);
  const titleMs = (await waitForShot(page, path.join(first, 'title.png'))) === 0
    ? Date.now() - loadStart : NaN;
  console.log(`time to the title from a cold load: ${titleMs} ms`);
  await play(page, timeline.firstVisit.slice(2), first);
  await page.evaluate(() => Module.veldran.whenStored());
  const saved = fs.readFileSync(path.join(first, 'A', 'EDITED.PTN'));
  check((await listed(page, 'A'))['EDITED.PTN'] === saved.length, 'the panel lists A:\\EDITED.PTN');
  const got = await downloaded(page, 'A', 'EDITED.PTN');
  check(got !== null && Buffer.from(got).equals(saved), 'its download gives back the saved bytes');

  // Second visit: the drives come back from the browser's storage.
  await page.reload();
  await page.waitForFunction(() => document.querySelector('#listing table[data-drive="A"]'));
  check((await listed(page, 'A'))['EDITED.PTN'] === saved.length,
        'A:\\EDITED.PTN survives a reload');
  const refused = [
    { name: 'BAD.PTN', bytes: new Uint8Array(100), why: 'not a size' },
    { name: 'LONGERNAME.PTN', bytes: new Uint8Array(1025), why: 'not an 8.3 name' },
    { name: 'NOTE.TXT', bytes: new Uint8Array(10), why: 'not an 8.3 name' },
    { name: 'WIDE.P16', bytes: new Uint8Array(256001), why: 'not a size' },
  ];
  for (const f of refused) {
    const said = await drop(page, [f]);
    check(said.includes(f.why), `a dropped ${f.name} is refused`, `(said "${said}")`);
  }
  const afterRefusals = await listed(page, 'A');
  check(refused.every((f) => !(f.name in afterRefusals)), 'nothing refused was stored');
  const said = await drop(page, pictureFiles.map((f) => ({ name: path.basename(f),
                                                          bytes: fs.readFileSync(f) })));
  check(said.includes('PIC.P16') && said.includes('PIC.C16'), 'dropped picture files are stored',
        `(said "${said}")`);
  await play(page, timeline.secondVisit, second);
  check(await page.$eval('#ended', (e) => !e.hidden), 'the page shows that the painter ended');
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  check((await waitForShot(page, path.join(first, 'title.png'))) === 0,
        '"Start again" starts it again');
  await page.close();

  // A browser that keeps no files (private browsing): a message, and the painter still runs.
  const privateContext = await browser.createBrowserContext();
  const bare = await privateContext.newPage();
  await bare.setViewport({ width: 1400, height: 900 });
  await bare.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new Error('denied'); } });
  });
  await bare.goto(url);
  check((await waitForShot(bare, path.join(first, 'title.png'))) === 0,
        'without storage the painter still starts');
  const note = await bare.$eval('#message', (m) => m.textContent);
  check(note.includes('keeps no files'), 'without storage the page says so', `(said "${note}")`);
  await privateContext.close();

  // Storage that refuses (full, or denied after the start) and a drive with no room left: a
  // message each time, and the painter goes on.
  const fullContext = await browser.createBrowserContext();
  const full = await fullContext.newPage();
  await full.setViewport({ width: 1400, height: 900 });
  await full.goto(url);
  check((await waitForShot(full, path.join(first, 'title.png'))) === 0, 'a fresh visit starts');
  await full.select('#drive', 'B');
  const screenFile = fs.readFileSync(pictureFiles[0]);
  const drops = [];
  for (const n of ['P1', 'P2', 'P3', 'P4', 'P5']) {
    drops.push(await drop(full, [{ name: `${n}.P16`, bytes: screenFile }]));
  }
  check(drops.slice(0, 4).every((d) => d.includes('is on drive B:')), 'four screens fit on B:',
        `(said ${JSON.stringify(drops)})`);
  check(drops[4].includes('no room'), 'a fifth is refused for want of room',
        `(said "${drops[4]}")`);
  check(!('P5.P16' in await listed(full, 'B')), 'the refused file is not on B:');
  await full.evaluate(() => {
    const del = [...document.querySelectorAll('#listing button')]
      .find((b) => b.title === 'delete B:\\P1.P16');
    del.click();
    del.parentElement.querySelector('button.confirm').click();
  });
  const afterDelete = await listed(full, 'B');
  check(!('P1.P16' in afterDelete) && 'P2.P16' in afterDelete, 'the delete button removes one file');
  await full.evaluate(() => Module.veldran.whenStored());
  await full.evaluate(() => {
    IDBFS.storeRemoteEntry = (store, path, entry, callback) =>
      callback(new DOMException('The quota has been exceeded.', 'QuotaExceededError'));
  });
  await drop(full, [{ name: 'LATE.PTN', bytes: saved }]);
  await full.waitForFunction(
    () => !document.getElementById('message').textContent.includes('LATE'));
  const refusedStore = await full.$eval('#message', (m) => m.textContent);
  check(refusedStore.includes('storage for this page is full'), 'storage that refuses is reported',
        `(said "${refusedStore}")`);
  // The painter goes on, now shown at 4:3: the same stroke and panel, the mouse mapped anew.
  await full.click('#aspect');
  const shape = await full.$eval('#screen', (c) => {
    const r = c.getBoundingClientRect();
    return r.height / r.width;
  });
  check(Math.abs(shape - 0.75) < 0.01, 'the 4:3 view is 4:3', `(height/width ${shape})`);
  const closed = timeline.firstVisit.findIndex(([what, n]) => what === 'shot' && n === 'closed');
  await play(full, timeline.firstVisit.slice(2, closed + 1), first);
  await fullContext.close();
} catch (e) {
  check(false, 'the browser test ran to its end', String(e));
} finally {
  await browser.close();
  stopServer();
}
const status = report();
if (status === 0) fs.rmSync(work, { recursive: true, force: true });
else console.log(`left for a look: ${work}`);
process.exit(status);
