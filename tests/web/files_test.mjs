// The drives panel: files listed in one (alphabetical) order with each drive's free space;
// delete asks first; refusals name the file as picked and say why; messages have a fixed place
// that moves nothing; bad input (a zero-byte file, 100 MB, 200 files at once, names with a path
// or a newline) gets a message each, stores nothing it should not, and the page keeps going.
// Usage: node files_test.mjs SITE_DIR [chromium|firefox]
import fs from 'node:fs';
import path from 'node:path';

import { check, launch, openPainter, report, serve, tempDir } from './harness.mjs';

const [site, engine = 'chromium'] = process.argv.slice(2);
const PATTERN_BYTES = 1024;
const CAPACITY = 1261568;

// Gives files to the page as a drop; its message afterwards. A file is { name, size } (zeros).
function drop(page, files) {
  return page.evaluate(async (files) => {
    const message = document.getElementById('message');
    message.textContent = '';
    const dt = new DataTransfer();
    for (const f of files) dt.items.add(new File([new Uint8Array(f.size)], f.name));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true,
                                                 cancelable: true }));
    while (message.textContent === '') await new Promise((r) => setTimeout(r, 20));
    return message.textContent;
  }, files);
}
const listed = (page, d) => page.$$eval(`#listing table[data-drive="${d}"] tr`,
                                         (rows) => rows.map((r) => r.cells[0].textContent));
const head = (page, d) => page.$eval(`#listing table[data-drive="${d}"]`,
                                     (t) => t.previousElementSibling.textContent);
const panelTop = (page) => page.$eval('#listing', (l) => l.getBoundingClientRect().top);

const { url, close } = await serve(site);
const browser = await launch(engine);
try {
  const page = await openPainter(browser, url);
  const top = await panelTop(page);

  // One order, whatever the order of arrival; the free space with it.
  await drop(page, [{ name: 'ZEBRA.PTN', size: PATTERN_BYTES }]);
  await drop(page, [{ name: 'APPLE.PTN', size: PATTERN_BYTES }]);
  await drop(page, [{ name: 'MANGO.PTN', size: PATTERN_BYTES }]);
  const order = await listed(page, 'A');
  check(JSON.stringify(order) === '["APPLE.PTN","MANGO.PTN","ZEBRA.PTN"]',
        'the files are listed alphabetically from the start', `(${order})`);
  const free = (CAPACITY - 3 * PATTERN_BYTES).toLocaleString('en');
  const said = await head(page, 'A');
  check(said.includes('3 files') && said.includes(`${free} bytes free`),
        'the drive says how many files and how much room is left', `("${said}")`);

  // Refusals: the name as picked, and why.
  const refusals = [
    { file: { name: 'note.txt', size: 10 }, why: 'not an 8.3 name' },
    { file: { name: 'empty.ptn', size: 0 }, why: '0 bytes is not a size' },
    { file: { name: 'huge.p16', size: 100 * 1024 * 1024 }, why: 'not a size' },
    { file: { name: 'dir/PATH.PTN', size: PATTERN_BYTES }, why: 'not an 8.3 name' },
    { file: { name: 'TWO\nLINES.PTN', size: PATTERN_BYTES }, why: 'not an 8.3 name' },
  ];
  for (const r of refusals) {
    const m = await drop(page, [r.file]);
    check(m.includes(r.file.name) && m.includes(r.why),
          `${JSON.stringify(r.file.name)} (${r.file.size} bytes) is refused by its own name`,
          `(said "${m}")`);
  }
  const many = Array.from({ length: 200 }, (_, i) => ({ name: `F${i}.C16`, size: 256 }));
  const m200 = await drop(page, many);
  check(m200.includes('F0.C16') && m200.includes('F199.C16'),
        '200 files at once are each told of', `(${m200.length} characters said)`);
  check((await listed(page, 'A')).length === 203, 'and are each stored');
  check(await panelTop(page) === top, 'a long message moves nothing in the panel',
        `(the listing went from ${top} to ${await panelTop(page)})`);
  check(await page.evaluate(() => Number(document.body.dataset.frames) > 0 &&
                                  Module._veldranFramesMade() > 0),
        'the painter keeps running');

  // The file picker, as a person picks a file on their computer (lower-case name as picked).
  const picked = path.join(tempDir('pick'), 'picked.c16');
  fs.writeFileSync(picked, Buffer.alloc(256));
  await page.select('#drive', 'B');
  await (await page.$('#picker')).uploadFile(picked);
  const pickSaid = await page.waitForFunction(
    () => document.getElementById('message').textContent.includes('PICKED.C16'))
    .then(() => page.$eval('#message', (e) => e.textContent), () => '');
  check(pickSaid.includes('is on drive B:') && (await listed(page, 'B')).includes('PICKED.C16'),
        'a file picked with the picker goes on the chosen drive', `(said "${pickSaid}")`);

  // Delete asks first: Keep keeps, Delete deletes.
  const button = (name, label) => page.evaluateHandle((name, label) => {
    const row = [...document.querySelectorAll('#listing tr')]
      .find((r) => r.cells[0].textContent === name);
    return [...row.querySelectorAll('button')].find((b) => b.textContent === label);
  }, name, label);
  await (await button('MANGO.PTN', 'delete')).click();
  check((await listed(page, 'A')).includes('MANGO.PTN'), 'delete alone deletes nothing');
  check(await page.$eval('#listing .ask:not([hidden])', (a) => a.textContent)
    .then((t) => t.includes('A:\\MANGO.PTN')), 'it asks about that file');
  await (await button('MANGO.PTN', 'Keep')).click();
  check((await listed(page, 'A')).includes('MANGO.PTN'), 'Keep keeps it');
  await (await button('MANGO.PTN', 'delete')).click();
  await (await button('MANGO.PTN', 'Delete')).click();
  check(!(await listed(page, 'A')).includes('MANGO.PTN'), 'Delete deletes it');
  const after = await page.$eval('#message', (e) => e.textContent);
  check(after.startsWith('A:\\MANGO.PTN deleted') && !after.includes('F199'),
        'the next action\'s message replaces the last', `(said "${after.slice(0, 80)}")`);
  await page.close();
} catch (e) {
  check(false, 'the files test ran to its end', String(e));
} finally {
  await browser.close();
  close();
}
process.exit(report());
