// Input-to-frame latency of the page in chromium, beside a plain canvas page in the same run
// (one that draws in its input handlers): from the moment an input reaches the page to the first
// requestAnimationFrame callback that finds the canvas changed near it, that is, the frame the
// change is painted in. Rows: a pointer move and a brush stamp (the right button). Prints medians
// and 99th percentiles in milliseconds; fails only far beyond the goal (within a frame of the
// plain page): a move later than two frames at the 99th percentile.
// Usage: node latency.mjs SITE_DIR [SAMPLES]
import { check, launch, report, serve, sleep, waitForFrames } from './harness.mjs';

const [site, samplesArg] = process.argv.slice(2);
if (!site) {
  console.error('usage: node latency.mjs SITE_DIR [SAMPLES]');
  process.exit(2);
}
const SAMPLES = Number(samplesArg || 20);
const FRAME_MS = 1000 / 60;
const MOVE_LIMIT_MS = 2 * FRAME_MS;
const SEEN_TIMEOUT_MS = 500;
const QUIET_MS = 60;       // between samples: the page is idle again
const HOLD_MS = 80;        // a right click's press
const STAMP_SETTLE_MS = 100;  // longer than the default brush delay
const TITLE_MS = 2000;        // the painter's title goes by itself
const SIZE_NOTICE_MS = 1200;

// A page that draws where the input is, at once: the floor.
const PLAIN_PAGE = `<!doctype html><body style="margin:0">
<canvas id="screen" width="640" height="400"></canvas><script>
const c = document.getElementById('screen'), g = c.getContext('2d');
g.fillStyle = '#777'; g.fillRect(0, 0, 640, 400);
let shade = 0;
const at = (e) => { const r = c.getBoundingClientRect(); return [e.clientX - r.left, e.clientY - r.top]; };
c.addEventListener('mousemove', (e) => {
  const [x, y] = at(e); g.fillStyle = 'hsl(' + (shade += 40) + ',80%,50%)'; g.fillRect(x - 4, y - 4, 8, 8);
});
c.addEventListener('mousedown', (e) => {
  const [x, y] = at(e); g.fillStyle = '#000'; g.fillRect(x - 8, y - 8, 16, 16);
});
c.addEventListener('contextmenu', (e) => e.preventDefault());
</script></body>`;

// In the page: for each input of the kind armed, the time from its arrival to the first frame
// whose canvas differs within a few pixels of it. Its listeners must come before the page's own
// (the painter's page wakes the program in a microtask right after its listener), so it is put
// in the page before the page's scripts run.
function installProbe() {
  const REACH = 24;
  const probe = { armed: null, pending: null, seen: [] };
  window.latencyProbe = probe;
  const canvas = () => document.getElementById('screen');
  const region = (p) => canvas().getContext('2d')
    .getImageData(p.x - REACH, p.y - REACH, 2 * REACH, 2 * REACH).data;
  const arrive = (e) => {
    if (e.type !== probe.armed || probe.pending) return;
    const c = canvas();
    const r = c.getBoundingClientRect();
    const p = { x: Math.floor((e.clientX - r.left) * c.width / r.width),
                y: Math.floor((e.clientY - r.top) * c.height / r.height), at: performance.now() };
    p.before = region(p);
    probe.pending = p;
  };
  window.addEventListener('mousemove', arrive, { capture: true });
  window.addEventListener('mousedown', arrive, { capture: true });
  const frame = () => {
    const p = canvas() && probe.pending;
    if (p) {
      const now = region(p);
      for (let i = 0; i < now.length; i++) {
        if (now[i] !== p.before[i]) {
          probe.seen.push(performance.now() - p.at);
          probe.pending = null;
          break;
        }
      }
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

// The canvas pixel (x, y) in the page's coordinates.
async function pointOf(page, x, y) {
  const r = await page.$eval('#screen', (c) => {
    const b = c.getBoundingClientRect();
    return { x: b.left, y: b.top, sx: b.width / c.width, sy: b.height / c.height };
  });
  return [r.x + (x + 0.5) * r.sx, r.y + (y + 0.5) * r.sy];
}

// Waits for the probe's answer to the input armed last; the milliseconds, or the timeout.
async function seen(page, count) {
  const start = Date.now();
  while (Date.now() - start < SEEN_TIMEOUT_MS) {
    const n = await page.evaluate(() => window.latencyProbe.seen.length);
    if (n > count) return;
    await sleep(5);
  }
  await page.evaluate((t) => { window.latencyProbe.seen.push(t); window.latencyProbe.pending = null; },
                      SEEN_TIMEOUT_MS);
}

const arm = (page, kind) => page.evaluate((k) => { window.latencyProbe.armed = k; }, kind);

async function moves(page) {
  await arm(page, null);
  await page.mouse.move(...await pointOf(page, 300, 200));
  await sleep(QUIET_MS);
  await arm(page, 'mousemove');
  const first = await page.evaluate(() => window.latencyProbe.seen.length);
  for (let i = 0; i < SAMPLES; i++) {
    const d = i % 2 === 0 ? 8 : 0;
    await page.mouse.move(...await pointOf(page, 300 + d, 200 + d / 2));
    await seen(page, first + i);
    await sleep(QUIET_MS);
  }
  return page.evaluate((f) => window.latencyProbe.seen.slice(f), first);
}

async function stamps(page) {
  const first = await page.evaluate(() => window.latencyProbe.seen.length);
  for (let i = 0; i < SAMPLES; i++) {
    await arm(page, null);
    // Spots 20 pixels apart: a stamp covers 8 x 8 pixels of none before it.
    await page.mouse.move(...await pointOf(page, 40 + (i % 28) * 20, 40 + Math.floor(i / 28) * 20));
    await sleep(QUIET_MS);
    await arm(page, 'mousedown');
    await page.mouse.down({ button: 'right' });
    await seen(page, first + i);
    await sleep(HOLD_MS);
    await page.mouse.up({ button: 'right' });
    await sleep(STAMP_SETTLE_MS);
  }
  return page.evaluate((f) => window.latencyProbe.seen.slice(f), first);
}

function summary(ms) {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q) => s[Math.round((s.length - 1) * q)];
  return { p50: at(0.5), p99: at(0.99) };
}

const server = await serve(site);
const browser = await launch('chromium');
let status = 1;
try {
  const plain = await browser.newPage();
  await plain.setViewport({ width: 1280, height: 800 });
  await plain.setContent(PLAIN_PAGE);
  await plain.evaluate(installProbe);
  const floorMove = summary(await moves(plain));
  const floorStamp = summary(await stamps(plain));
  await plain.close();

  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e}`));
  await page.setViewport({ width: 1280, height: 800 });
  await page.evaluateOnNewDocument(installProbe);
  await page.goto(server.url);
  await waitForFrames(page, 1);
  await sleep(TITLE_MS);
  // Paint size 5 (the whole tile) from the panel, which the left button opens.
  await page.mouse.move(...await pointOf(page, 500, 300));
  await page.mouse.down();
  await sleep(HOLD_MS);
  await page.mouse.up();
  await sleep(300);
  await page.keyboard.press('5', { delay: 60 });
  await sleep(SIZE_NOTICE_MS);
  await page.keyboard.press(' ', { delay: 60 });
  await sleep(300);
  const move = summary(await moves(page));
  const stamp = summary(await stamps(page));

  const f = (v) => v.toFixed(2).padStart(7);
  console.log(`${'page (ms)'.padEnd(14)}   p50 /    p99   floor p50 /    p99`);
  console.log(`${'pointer move'.padEnd(14)} ${f(move.p50)} / ${f(move.p99)}   ` +
              `${f(floorMove.p50)} / ${f(floorMove.p99)}`);
  console.log(`${'stamp'.padEnd(14)} ${f(stamp.p50)} / ${f(stamp.p99)}   ` +
              `${f(floorStamp.p50)} / ${f(floorStamp.p99)}`);
  check(move.p99 <= MOVE_LIMIT_MS, 'a pointer move shows within two frames (99th percentile)',
        `(${move.p99.toFixed(1)} ms)`);
  status = report();
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
