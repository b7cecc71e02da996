// The page on screens of every shape: the picture as large as the window allows with the key row
// in view, sharp (whole device pixels per picture pixel where that is near enough, otherwise
// nearest-neighbour), no sideways scrolling, and the 4:3 view keeping its shape.
// Usage: node fit_test.mjs SITE_DIR [chromium|firefox]
import { check, launch, openPainter, report, serve } from './harness.mjs';

const [site, engine = 'chromium'] = process.argv.slice(2);
// Each screen with the least picture width a person should get there (CSS pixels): what is left
// of the window once the key row, the heading and the margins have their room.
const SCREENS = [
  { name: 'phone portrait', width: 390, height: 844, scale: 3, touch: true, least: 370 },
  { name: 'phone landscape', width: 844, height: 390, scale: 3, touch: true, least: 300 },
  { name: 'laptop at 150 %', width: 1280, height: 720, scale: 1.5, least: 740 },
  { name: 'laptop', width: 1280, height: 800, scale: 1, least: 840 },
  { name: 'full HD', width: 1920, height: 1080, scale: 1, least: 1280 },
  { name: 'narrowest', width: 320, height: 640, scale: 2, touch: true, least: 300 },
  // A 1280 x 720 window zoomed to 200 %: 640 x 360 CSS pixels.
  { name: 'laptop zoomed to 200 %', width: 640, height: 360, scale: 2, least: 300 },
];
const ASPECT = 640 / 400;
const NEAR_ENOUGH = 0.85;  // a whole-factor size must use this much of the room

// Where the canvas and the keys are, and whether the page scrolls sideways.
function layout(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.left, y: r.top, right: r.right, bottom: r.bottom, w: r.width, h: r.height };
    };
    const canvas = document.getElementById('screen');
    return {
      canvas: box(canvas),
      rendering: getComputedStyle(canvas).imageRendering,
      keys: [...document.querySelectorAll('#keys button, #touch button')].map((b) =>
        ({ name: b.textContent, grid: b.parentElement.id === 'keys', ...box(b) })),
      scrollWidth: document.documentElement.scrollWidth,
      clientWidth: document.documentElement.clientWidth,
      ratio: window.devicePixelRatio,
    };
  });
}

const { url, close } = await serve(site);
const browser = await launch(engine);
try {
  for (const s of SCREENS) {
    const page = await openPainter(browser, url, {
      width: s.width, height: s.height, deviceScaleFactor: s.scale,
      isMobile: Boolean(s.touch), hasTouch: Boolean(s.touch),
    });
    const l = await layout(page);
    const c = l.canvas;
    console.log(`${s.name} ${s.width}x${s.height}@${s.scale}: canvas ${c.w.toFixed(1)} x ` +
                `${c.h.toFixed(1)} CSS px, page ${l.scrollWidth} wide`);
    check(l.scrollWidth <= s.width, `${s.name}: no sideways scrolling`,
          `(page ${l.scrollWidth} wide in ${s.width})`);
    check(c.x >= 0 && c.right <= s.width + 0.5 && c.bottom <= s.height + 0.5,
          `${s.name}: the picture is all in view`, JSON.stringify(c));
    // A browser that shows scroll bars (firefox has no mobile mode) has their width less.
    const least = s.least - (s.width - l.clientWidth);
    check(c.w >= least, `${s.name}: the picture is at least ${least} px wide`,
          `(${c.w.toFixed(1)})`);
    check(Math.abs(c.w / c.h - ASPECT) < 0.01, `${s.name}: square picture pixels`,
          `(${c.w} x ${c.h})`);
    const outside = l.keys.filter((k) => k.x < 0 || k.right > s.width + 0.5 ||
                                         k.bottom > s.height + 0.5 || k.w === 0);
    check(l.keys.length >= 18 && outside.length === 0, `${s.name}: every on-page key in view`,
          `(${outside.map((k) => k.name).join(', ')} not)`);
    const widths = l.keys.filter((k) => k.grid).map((k) => k.w);
    check(Math.max(...widths) - Math.min(...widths) < 1, `${s.name}: the keys are an even grid`,
          `(widths ${Math.min(...widths)} to ${Math.max(...widths)})`);
    // Sharp: nearest-neighbour always, and a whole factor when it is near enough the room.
    check(l.rendering === 'pixelated', `${s.name}: nearest-neighbour scaling`, l.rendering);
    const devicePerPixel = (c.w * l.ratio) / 640;
    const whole = Math.floor(devicePerPixel + 1e-6);
    if (whole >= 1 && whole / devicePerPixel >= NEAR_ENOUGH) {
      check(Math.abs(devicePerPixel - whole) < 1e-6,
            `${s.name}: whole device pixels per picture pixel where near enough`,
            `(${devicePerPixel} device pixels each, ${whole} would do)`);
    }
    // The 4:3 view: as tall as wide times 3/4, still all in view.
    await page.evaluate(() => { document.getElementById('aspect').click(); window.scrollTo(0, 0); });
    const t = (await layout(page)).canvas;
    check(Math.abs(t.h / t.w - 0.75) < 0.01 && t.bottom <= s.height + 0.5 &&
          t.right <= s.width + 0.5, `${s.name}: the 4:3 view is 4:3 and in view`,
          JSON.stringify(t));
    await page.close();
  }
} catch (e) {
  check(false, 'the fit test ran to its end', String(e));
} finally {
  await browser.close();
  close();
}
process.exit(report());
