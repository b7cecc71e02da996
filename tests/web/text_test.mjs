// Text reaches the painter in every form a browser gives it, once each: typed keys, an input
// method's composition (Input.imeSetComposition, then committed), and text inserted without a
// composition as on-screen keyboards do (Input.insertText alone, a `beforeinput` insertText).
// The screen after each must be the headless one with the same text typed.
// Usage: node text_test.mjs VELDRAN SITE_DIR
import path from 'node:path';

import { check, headless, launch, openPainter, report, serve, sleep, tempDir, waitForShot }
  from './harness.mjs';

const [veldran, site] = process.argv.slice(2);
const STEP_MS = 150;
// The pattern-edit screen's FILES prompt echoes what it is given.
const toPrompt = [['tap', 'RETURN'], ['wait', 300], ['tap', 'f9'], ['wait', 400],
                  ['type', '#'], ['wait', 300]];
// Each form of text, with what it gives and how the browser side sends it.
const FORMS = [
  { what: 'typed keys', text: 'A:' },
  { what: 'a composition', text: 'ｶﾅ' },
  { what: 'text inserted at once', text: '＊.' },
  { what: 'typed keys after them', text: 'P16' },
];
const steps = [...toPrompt];
FORMS.forEach((f, i) => steps.push(['type', f.text], ['wait', STEP_MS], ['shot', `text-${i}`]));
const work = tempDir('text');
const shots = headless(veldran, work, 'typed', steps);

const { url, close } = await serve(site);
const browser = await launch();
try {
  const page = await openPainter(browser, url);
  const cdp = await page.createCDPSession();
  const send = {
    'typed keys': async (t) => { await page.focus('#screen'); await page.keyboard.type(t); },
    'typed keys after them': async (t) => page.keyboard.type(t),
    'a composition': async (t) => {
      await page.focus('#ime');
      await cdp.send('Input.imeSetComposition', { text: t, selectionStart: t.length,
                                                  selectionEnd: t.length });
      await cdp.send('Input.insertText', { text: t });
    },
    'text inserted at once': async (t) => {
      await page.focus('#ime');
      await cdp.send('Input.insertText', { text: t });
    },
  };
  await page.keyboard.press('Enter');
  await sleep(300);
  await page.keyboard.press('F9');
  await sleep(400);
  await page.keyboard.type('#');
  await sleep(300);
  for (const [i, f] of FORMS.entries()) {
    await send[f.what](f.text);
    await sleep(STEP_MS);
    const n = await waitForShot(page, path.join(shots, `text-${i}.png`));
    check(n === 0, `${f.what} ("${f.text}") reach the painter once`, `(${n} pixels differ)`);
  }
  await cdp.detach();
  await page.close();
} catch (e) {
  check(false, 'the text test ran to its end', String(e));
} finally {
  await browser.close();
  close();
}
process.exit(report());
