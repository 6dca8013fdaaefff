// Figures of the page, printed, not judged: the site's size gzip-compressed,
// the time from navigation to both canvases drawn, and a frame with
// everything on in both canvases beside the desktop's (snapshot's own
// frame times at the same sizes), with where the page's frame goes: its own
// thread's time by the code it runs, and the processor time of Chromium's
// GPU process (SwiftShader) and renderer. node --experimental-websocket
// measure_page.mjs [SITE]
import { readdirSync, readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser, serve } from './browser.mjs';
import { ROOT, snapshotFrameTimes } from './desktop.mjs';

const SITE = process.argv[2] || join(ROOT, 'build-web/site');
const LOAD_RUNS = 5;
const MEASURED_MS = 8000;

let total = 0;
for (const name of readdirSync(SITE)) {
  const size = gzipSync(readFileSync(join(SITE, name)), { level: 9 }).length;
  total += size;
  console.log(`${name}: ${readFileSync(join(SITE, name)).length} bytes, ${size} gzip-compressed`);
}
console.log(`site: ${(total / 1024).toFixed(0)} KiB gzip-compressed`);

// Processor seconds of the browser's processes by kind (--type=gpu-process,
// renderer, ...; the browser's own as "browser").
function processorSeconds(browserPid) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // Fields after the command's closing parenthesis: state, ppid, ..., utime (14), stime (15).
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch (e) {
      // ended meanwhile
    }
  }
  const seconds = {};
  for (const [pid, time] of ticks) {
    let ancestor = pid;
    while (ancestor > 1 && ancestor !== browserPid) ancestor = parents.get(ancestor) ?? 1;
    if (ancestor !== browserPid) continue;
    let kind = 'browser';
    try {
      const type = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      if (type) kind = type[1];
    } catch (e) {
      continue;
    }
    seconds[kind] = (seconds[kind] ?? 0) + time / 100;  // USER_HZ
  }
  return seconds;
}

// The page thread's samples by what they ran: the program (race, scene and
// GL layer, compiled to WebAssembly), emscripten's glue, the WebGL calls
// (handed to the GPU process), the page's own script, the browser's own
// work, and idle.
function threadShares(profile) {
  const kinds = new Map();
  for (const node of profile.nodes) {
    const { url, functionName } = node.callFrame;
    let kind = 'the browser (its own work, GC)';
    if (functionName === '(idle)') kind = 'idle (waiting for the next frame or the GPU process)';
    else if (/\.wasm|^wasm:/.test(url)) kind = 'program (WebAssembly: race, scene, GL layer)';
    else if (/dravelle\.js$/.test(url) || functionName === 'wasm-to-js') kind = "emscripten's glue";
    else if (/page\.js$/.test(url)) kind = 'page.js';
    else if (url === '' && !functionName.startsWith('(')) kind = 'WebGL calls';
    kinds.set(node.id, kind);
  }
  const counts = {};
  for (const sample of profile.samples) {
    const kind = kinds.get(sample);
    counts[kind] = (counts[kind] ?? 0) + 1;
  }
  return Object.entries(counts).sort((a, b) => b[1] - a[1])
    .map(([kind, n]) => `${kind} ${(100 * n / profile.samples.length).toFixed(1)} %`);
}

const fixtures = mkdtempSync(join(tmpdir(), 'dravelle-measure-'));
// Every feature on from the first tick, then a long race.
const everything = ['dravelle-replay 1', 'seed 2', ...[1, 2, 3, 7, 8, 9, 10].map((v) => `0 menu ${v}`),
  '100000 tick', ''].join('\n');
writeFileSync(join(fixtures, 'everything.txt'), everything);
const { server, origin } = await serve([SITE, fixtures]);
const browser = await Browser.launch();
const loads = [];
for (let run = 0; run < LOAD_RUNS; ++run) {
  const page = await browser.newPage();
  await page.goto(`${origin}/?seed=1`);
  loads.push(await page.waitFor('window.dravelle && dravelle.shown.firstFrameAt', 20000));
  await page.close();
}
loads.sort((a, b) => a - b);
console.log(`load, navigation to both canvases drawn: ${loads.map((t) => t.toFixed(0)).join(', ')} ms ` +
  `(median ${loads[LOAD_RUNS >> 1].toFixed(0)} ms)`);

const page = await browser.newPage();
await page.goto(`${origin}/?race=everything.txt`);
await page.waitFor('window.dravelle && dravelle.shown.frames > 30', 60000);
await page.send('Profiler.enable');
await page.send('Profiler.start');
const cpu0 = processorSeconds(browser.child.pid);
const f0 = await page.eval('[dravelle.shown.frames, performance.now()]');
await new Promise((resolve) => setTimeout(resolve, MEASURED_MS));
const f1 = await page.eval('[dravelle.shown.frames, performance.now()]');
const cpu1 = processorSeconds(browser.child.pid);
const { profile } = await page.send('Profiler.stop');
const frames = f1[0] - f0[0];
const pageMs = (f1[1] - f0[1]) / frames;
console.log(`page, everything on, both canvases: ${pageMs.toFixed(1)} ms a frame (${frames} frames)`);
console.log(`  the page's thread: ${threadShares(profile).join(', ')}`);
const perFrame = Object.keys(cpu1).map((kind) =>
  `${kind} ${(1000 * (cpu1[kind] - (cpu0[kind] ?? 0)) / frames).toFixed(1)} ms`);
console.log(`  processor time a frame, all threads: ${perFrame.join(', ')}`);
await page.close();
await browser.close();
server.close();

const desktop = snapshotFrameTimes(join(fixtures, 'everything.txt'), 600);
console.log(`desktop (snapshot, llvmpipe at LP_NUM_THREADS=2), everything on, both windows: ${desktop}`);
