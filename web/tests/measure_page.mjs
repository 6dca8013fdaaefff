// Figures of the page, printed, not judged: the site's size gzip-compressed,
// the time from navigation to both canvases drawn, and a frame with
// everything on in both canvases beside the desktop's (snapshot's own
// frame times at the same sizes). node --experimental-websocket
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
const f0 = await page.eval('[dravelle.shown.frames, performance.now()]');
await new Promise((resolve) => setTimeout(resolve, MEASURED_MS));
const f1 = await page.eval('[dravelle.shown.frames, performance.now()]');
const { profile } = await page.send('Profiler.stop');
const pageMs = (f1[1] - f0[1]) / (f1[0] - f0[0]);
const idle = profile.nodes.find((n) => n.callFrame.functionName === '(idle)');
const idleShare = idle ? profile.samples.filter((s) => s === idle.id).length / profile.samples.length : 0;
console.log(`page, everything on, both canvases: ${pageMs.toFixed(1)} ms a frame; the page's own ` +
  `thread (race, layer, WebGL calls) busy ${(100 * (1 - idleShare)).toFixed(0)} % of the time, ` +
  'the rest waiting for the GPU process (SwiftShader)');
await page.close();
await browser.close();
server.close();

const desktop = snapshotFrameTimes(join(fixtures, 'everything.txt'), 600);
console.log(`desktop (snapshot, llvmpipe at LP_NUM_THREADS=2), everything on, both windows: ${desktop}`);
