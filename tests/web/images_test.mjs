// A disk image dropped on the page makes the chosen drive that disk: the panel says so with the
// free space the image's FAT gives, the painter saves a picture onto it, the image downloaded back
// holds the picture for mtools and fsck.fat, a damaged image is refused with its reason and the
// drive left as it was, and the drive goes back to its folder.
// Usage: node images_test.mjs SITE_DIR [chromium|firefox]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {
  check, eventually, launch, openPainter, report, serve, sleep, SKIPPED, tempDir,
} from './harness.mjs';

const [site, engine = 'chromium'] = process.argv.slice(2);
const TAP_MS = 60, STEP_MS = 250;
const BLANK_FREE = 1250304;  // a blank 2HD disk: 1221 clusters of 1024 bytes
const PICTURE_BYTES = 256000;

const work = tempDir('images');
const tool = (name, ...args) => execFileSync(name, args, {
  env: { ...process.env, MTOOLS_SKIP_CHECK: '1' }, stdio: ['ignore', 'pipe', 'pipe'],
});
try {
  tool('mformat', '-i', path.join(work, 'probe.hdm'), '-C', '-f', '1440', '::');
} catch (e) {
  console.log('SKIP: mtools are not installed (tools/packages.sh test)');
  process.exit(SKIPPED);
}
const blank = path.join(work, 'blank.hdm');
tool('mformat', '-i', blank, '-C', '-T', '1232', '-h', '2', '-s', '8', '-S', '3', '-r', '6',
     '-c', '1', '-m', '0xfe', '::');

// Gives files to the page as a drop on drive `drive`; the page's message afterwards.
function drop(page, files, drive = 'A') {
  return page.evaluate(async (files, drive) => {
    document.getElementById('drive').value = drive;
    const message = document.getElementById('message');
    message.textContent = '';
    const dt = new DataTransfer();
    for (const f of files) dt.items.add(new File([new Uint8Array(f.bytes)], f.name));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true,
                                                 cancelable: true }));
    while (message.textContent === '') await new Promise((r) => setTimeout(r, 20));
    return message.textContent;
  }, files, drive);
}
const head = (page, d) => page.$eval(`#listing table[data-drive="${d}"]`,
                                     (t) => t.previousElementSibling.textContent);
async function tap(page, key) {
  await page.keyboard.down(key);
  await sleep(TAP_MS);
  await page.keyboard.up(key);
  await sleep(STEP_MS);
}
// What the panel's download button gives, as the bytes a person's browser would save.
function downloaded(page, d) {
  return page.evaluate(async (d) => {
    const button = [...document.querySelectorAll(`#listing table[data-drive="${d}"] button`)]
      .find((b) => b.textContent === 'download');
    const click = HTMLAnchorElement.prototype.click;
    let href = null;
    HTMLAnchorElement.prototype.click = function () { href = this.href; };
    button.click();
    HTMLAnchorElement.prototype.click = click;
    return Array.from(new Uint8Array(await (await fetch(href)).arrayBuffer()));
  }, d);
}

const { url, close } = await serve(site);
const browser = await launch(engine);
try {
  const page = await openPainter(browser, url);
  const refused = await drop(page, [{ name: 'junk.d88', bytes: Array(5000).fill(106) }]);
  check(refused.includes('junk.d88') && refused.includes('no FAT file system') &&
        refused.includes('left as it was'), 'a file that is no disk image is refused, saying why',
        `(said "${refused}")`);
  check((await head(page, 'A')).includes('0 files'), 'and the drive stays its folder');

  const said = await drop(page, [{ name: 'work.hdm', bytes: [...fs.readFileSync(blank)] }]);
  check(said.includes('work.hdm is drive A: now'), 'a dropped image becomes the drive',
        `(said "${said}")`);
  check((await head(page, 'A')) ===
        `A: the disk image work.hdm, ${BLANK_FREE.toLocaleString('en')} bytes free`,
        'the panel names the image and the free space its FAT gives', `("${await head(page, 'A')}")`);

  // The painter saves its picture as A:\PIC, onto the image.
  await page.focus('#screen');
  // Keys by name, texts typed (the drive prompt takes capitals).
  for (const step of ['Enter', 'F9', ' ', 'Digit3', { text: 'A' }, 'Enter', 'Enter',
                      { text: 'PIC' }, 'Enter']) {
    if (step.text) await page.keyboard.type(step.text);
    else await tap(page, step);
    await sleep(STEP_MS);
  }
  const saved = await eventually(page, (free) => Module._veldranDriveFree(65) < free, 10000,
                                 BLANK_FREE);
  check(saved, 'the painter\'s save lands on the image');
  await page.evaluate(() => showDrives());

  const image = path.join(work, 'downloaded.hdm');
  fs.writeFileSync(image, Buffer.from(await downloaded(page, 'A')));
  const listing = tool('mdir', '-i', image, '::').toString();
  check(listing.includes('PIC      P16') && listing.includes(String(PICTURE_BYTES)) &&
        listing.includes('PIC      C16'), 'the image downloaded back holds the picture for mtools',
        `(mdir: ${listing.replace(/\s+/g, ' ')})`);
  let fsck = '';
  try { tool('fsck.fat', '-n', image); } catch (e) { fsck = String(e.stdout); }
  check(fsck === '', 'and fsck.fat finds it clean', fsck);

  const back = await page.evaluate(() => {
    [...document.querySelectorAll('#listing table[data-drive="A"] button')]
      .find((b) => b.textContent === 'back to the folder').click();
    return document.getElementById('message').textContent;
  });
  check(back === 'Drive A: is its folder again.', 'the drive goes back to its folder',
        `(said "${back}")`);
  check((await head(page, 'A')).startsWith('A: 0 files'), 'which the panel shows again');
  await page.close();
} catch (e) {
  check(false, 'the images test ran to its end', String(e));
} finally {
  await browser.close();
  close();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(report());
