// The desktop build, run beside the page: snapshot stills of a race file and
// the demo replaying one, each on a private Xvfb.
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { decodePng } from './png.mjs';

export const ROOT = new URL('../..', import.meta.url).pathname.replace(/\/$/, '');
export const BUILD = process.env.DRAVELLE_BUILD || join(ROOT, 'build');
const WITH_XVFB = join(ROOT, 'scripts/with_xvfb.sh');
const ENV = { ...process.env, LP_NUM_THREADS: '2' };

// snapshot's picture of both windows (main at the left, Driver View centred at
// the right) at tick `ticks` of the race in `raceFile`, and the race's lines
// on its standard output.
export function snapshotRace(raceFile, ticks) {
  const out = join(mkdtempSync(join(tmpdir(), 'dravelle-snap-')), 'both.png');
  const run = spawnSync(WITH_XVFB, [join(BUILD, 'snapshot'), '--replay', raceFile, '--ticks',
    String(ticks), '--window', 'both', out], { cwd: join(BUILD, 'pictures'), env: ENV,
    encoding: 'latin1', maxBuffer: 1 << 28, timeout: 120000 });
  if (run.status !== 0) throw new Error(`snapshot failed (${run.status}): ${run.stderr}`);
  // Its own closing line (what it wrote) is not the race's.
  const output = run.stdout.replace(/^snapshot: wrote .*\n/m, '');
  return { picture: decodePng(readFileSync(out)), output };
}

// snapshot's own line on the frames it drew: the desktop's frame times for
// `ticks` ticks of the race in `raceFile`, both windows.
export function snapshotFrameTimes(raceFile, ticks) {
  const out = join(mkdtempSync(join(tmpdir(), 'dravelle-snap-')), 'both.png');
  const run = spawnSync(WITH_XVFB, [join(BUILD, 'snapshot'), '--replay', raceFile, '--ticks',
    String(ticks), '--window', 'both', out], { cwd: join(BUILD, 'pictures'), env: ENV,
    encoding: 'latin1', maxBuffer: 1 << 28, timeout: 300000 });
  const said = /^snapshot: wrote .*$/m.exec(run.stdout);
  return said ? said[0] : `snapshot failed (${run.status}): ${run.stderr}`;
}

// The demo itself replaying `raceFile` from `cwd`: every line it prints on
// either stream up to the replay's end (where the race goes on live, or
// stops where its recording quit; the demo is ended there), and its status
// when it ends by itself first.
export function desktopReplay(raceFile, cwd) {
  return new Promise((resolve, reject) => {
    const child = spawn(WITH_XVFB, ['sh', '-c',
      `exec stdbuf -oL -eL "$0" --pictures "$1" --replay "$2" 2>&1`, join(BUILD, 'dravelle'),
      join(BUILD, 'pictures'), raceFile], { cwd, env: ENV, detached: true,
      stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    let done = false;
    const timer = setTimeout(() => finish(new Error('the desktop replay did not end')), 180000);
    function finish(error, status = null) {
      if (done) return;
      done = true;
      clearTimeout(timer);
      try {
        process.kill(-child.pid, 'SIGTERM');
      } catch (e) {
        // already ended
      }
      if (error) reject(error);
      else resolve({ text, status });
    }
    child.stdout.setEncoding('latin1');
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const end = text.search(/^dravelle: the replay '.*' ended after tick \d+[;,] .*$/m);
      if (end >= 0) {
        text = text.slice(0, end);
        finish(null);
      }
    });
    child.on('close', (status) => finish(null, status));
  });
}
