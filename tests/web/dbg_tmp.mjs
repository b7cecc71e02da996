import { launch, openPainter, serve, sleep } from './harness.mjs';
const { url, close } = await serve('/work/wt/images/build-web/site');
const browser = await launch('chromium');
const page = await openPainter(browser, url);
page.on('console', (m) => console.log('console:', m.text()));
for (const code of [
  `Module._veldranDriveFree(65)`,
  `Module.ccall('veldranMapImage', 'string', ['number', 'string'], [68, '/nonexistent'])`,
  `Module.ccall('veldranMapImage', 'string', ['number', 'string'], [65, '/nonexistent'])`,
]) {
  try {
    const r = await page.evaluate(async (code) => String(await eval(code)), code);
    console.log(code, '->', r);
  } catch (e) { console.log(code, 'ERR', String(e).slice(0, 100)); break; }
}
await browser.close(); close();
