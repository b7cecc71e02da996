// Figures of the browser build: the composer's time per frame in chromium against the native
// composer benchmark on the same busy screen, and the CPU the tab uses while the painter idles
// on its main screen, read from /proc for each of chromium's processes and from the page's own
// task and script time (the DevTools protocol's Performance metrics), with the frames it made.
// Usage: node perf.mjs VELDRAN_BENCH SITE_DIR
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [bench, site] = process.argv.slice(2);
if (!bench || !site) {
  console.error('usage: node perf.mjs VELDRAN_BENCH SITE_DIR');
  process.exit(2);
}
const IDLE_SETTLE_MS = 3000;
const IDLE_MEASURE_MS = 10000;
const TICKS_PER_SECOND = 100;  // USER_HZ, the unit of /proc/PID/stat times
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const nativeRun = JSON.parse(execFileSync(bench, ['--benchmark_filter=^BM_Composer$',
                                                  '--benchmark_format=json',
                                                  '--benchmark_min_time=0.5']).toString());
const nativeMicros = nativeRun.benchmarks[0].real_time;

const port = await new Promise((resolve) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => {
    const p = s.address().port;
    s.close(() => resolve(p));
  });
});
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
                                 '--directory', site], { stdio: 'ignore' });
const url = `http://127.0.0.1:${port}/`;
for (let i = 0; i < 100; i++) {
  try { if ((await fetch(url)).ok) break; } catch (e) { await sleep(100); }
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'veldran-perf-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu'],
});

// CPU ticks of chromium's processes by kind (browser, renderer, gpu-process, utility ...).
function cpuTicks() {
  const root = browser.process().pid;
  const parent = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ticks = Number(fields[11]) + Number(fields[12]);  // utime + stime
      parent.set(Number(pid), { ppid: Number(fields[1]), ticks });
    } catch (e) { /* gone meanwhile */ }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p)?.ppid ?? 0) if (p === root) return true;
    return false;
  };
  const byKind = {};
  for (const [pid, { ticks }] of parent) {
    if (!inTree(pid)) continue;
    let kind = 'browser';
    try {
      const m = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      if (m) kind = m[1];
    } catch (e) { continue; }
    byKind[kind] = (byKind[kind] || 0) + ticks;
  }
  return byKind;
}

try {
  const benchPage = await browser.newPage();  // its own files: the painter's stay uncached
  await benchPage.goto(`${url}bench.html`);
  await benchPage.waitForFunction(() => document.getElementById('micros').dataset.micros);
  const webMicros = Number(await benchPage.$eval('#micros', (o) => o.dataset.micros));
  await benchPage.close();
  console.log(`composer per frame: browser ${webMicros.toFixed(1)} us, native ` +
              `${nativeMicros.toFixed(1)} us, ratio ${(webMicros / nativeMicros).toFixed(2)}`);

  // The profile is new and the cache empty: a cold load.
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => Number(document.body.dataset.frames) > 0);
  const firstFrame = Number(await page.evaluate(() => document.body.dataset.firstFrameMs));
  console.log(`the title on the canvas ${firstFrame.toFixed(0)} ms after navigation start`);
  await sleep(500);
  await page.keyboard.press('Enter', { delay: 50 });
  await sleep(IDLE_SETTLE_MS);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries(
    (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const frames = () => page.evaluate(() => Module._veldranFramesMade?.() ?? NaN);
  const before = cpuTicks();
  const metricsBefore = await metrics();
  const framesBefore = await frames();
  await sleep(IDLE_MEASURE_MS);
  const after = cpuTicks();
  const metricsAfter = await metrics();
  const framesAfter = await frames();
  const seconds = IDLE_MEASURE_MS / 1000;
  for (const kind of Object.keys(after).sort()) {
    const share = (after[kind] - (before[kind] || 0)) / TICKS_PER_SECOND / seconds * 100;
    console.log(`idle on the main screen: ${kind} ${share.toFixed(1)} % of a core`);
  }
  for (const name of ['TaskDuration', 'ScriptDuration']) {
    const share = (metricsAfter[name] - metricsBefore[name]) / seconds * 100;
    console.log(`idle on the main screen: the page's ${name} ${share.toFixed(2)} % of its time`);
  }
  console.log(`idle on the main screen: ${(framesAfter - framesBefore) / seconds} frames a second`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
