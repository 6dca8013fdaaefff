// The page in headless Chromium against the desktop build: the same race
// draws the same pictures and prints the same debug lines, input reaches the
// race as on the desktop, race files go both ways, and bad input gets the
// desktop's messages.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser, serve } from './browser.mjs';
import { BUILD, ROOT, desktopReplay, snapshotRace } from './desktop.mjs';
import { compare, crop, decodePng, encodePng } from './png.mjs';

const SITE = process.env.DRAVELLE_SITE || join(ROOT, 'build-web/site');
const FAILURES = process.env.DRAVELLE_WEB_FAILURES || join(BUILD, 'web-test-failures');
const FIXTURES = mkdtempSync(join(tmpdir(), 'dravelle-page-fixtures-'));

// The two rasterisers differ at texel and edge boundaries.
const TOLERANCE = 32;
const MAX_DIFFERING = 0.01;

// Menu values and key codes as the race file writes them.
const MENU = { surface: 1, track: 2, buildings: 3, programInfo: 4, exit: 5, debug: 6, signs: 7,
  fog: 8, reflections: 9, shadows: 10, cars: 11, allOff: 12 };
const TEXTURES = [MENU.surface, MENU.track, MENU.buildings, MENU.signs];
const EVERYTHING = [...TEXTURES, MENU.fog, MENU.reflections, MENU.shadows];

let server;
let origin;
let browser;

before(async () => {
  ({ server, origin } = await serve([SITE, FIXTURES]));
  browser = await Browser.launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A race file of the desktop's format: `events` are "TICK EVENT ARGS" lines.
function raceFile(name, seed, events, lastTick) {
  const text = ['dravelle-replay 1', `seed ${seed}`, ...events, `${lastTick} tick`, ''].join('\n');
  writeFileSync(join(FIXTURES, name), text);
  return join(FIXTURES, name);
}

async function openPage(query) {
  const page = await browser.newPage();
  await page.goto(`${origin}/?${query}`);
  await page.waitFor("document.querySelectorAll('canvas[id^=dravelle-window-]').length === 2",
    20000, 'both canvases');
  return page;
}

// What a canvas shows, as the screenshot of the page has it.
async function canvasPicture(page, title) {
  const box = await page.eval(`(() => {
    const r = document.querySelector('canvas[title="${title}"]').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  })()`);
  return decodePng(await page.screenshot(box));
}

function assertClose(pagePicture, desktopPicture, name) {
  const result = compare(pagePicture, desktopPicture, TOLERANCE);
  if (result.fraction > MAX_DIFFERING) {
    mkdirSync(FAILURES, { recursive: true });
    writeFileSync(join(FAILURES, `${name}-page.png`), encodePng(pagePicture));
    writeFileSync(join(FAILURES, `${name}-desktop.png`), encodePng(desktopPicture));
    writeFileSync(join(FAILURES, `${name}-differing.png`), encodePng(result.picture));
  }
  assert.ok(result.fraction <= MAX_DIFFERING,
    `${name}: ${(100 * result.fraction).toFixed(2)} % of the pixels differ by more than ` +
    `${TOLERANCE} levels (pictures in ${FAILURES})`);
  return result.fraction;
}

// The page holding the first frame after the race in `file`, next to
// snapshot's still of the same tick.
async function pageAndDesktop(name, seed, events, ticks) {
  const file = raceFile(`${name}.txt`, seed, events, ticks);
  // snapshot draws the frame of tick N from a recording that goes on past it.
  const longer = raceFile(`${name}-desktop.txt`, seed, events, ticks + 1);
  const page = await openPage(`race=${name}.txt&still=1`);
  await page.waitFor("document.documentElement.dataset.stopped === 'yes'", 120000,
    `the page to hold tick ${ticks}`);
  const shown = { main: await canvasPicture(page, 'Dravelle Simulation'),
    driver: await canvasPicture(page, 'Driver View') };
  const output = (await page.eval('dravelle.output.join("\\n")')) + '\n';
  await page.close();
  const desktop = snapshotRace(longer, ticks);
  return { file, shown, output, desktop };
}

describe('the page against the desktop', () => {
  const cases = [
    { name: 'start-grid', seed: 1, events: [], ticks: 0 },
    { name: 'everything-on', seed: 2, events: EVERYTHING.map((v) => `0 menu ${v}`), ticks: 90 },
    { name: 'textures-alternate-cars', seed: 3,
      events: [...TEXTURES, MENU.cars].map((v) => `0 menu ${v}`), ticks: 60 },
    { name: 'chase-camera-fog', seed: 4, events: ['0 menu 8', '0 key 97', '0 key 97', '0 key 50'],
      ticks: 150 },
    { name: 'fixed-camera-f7-shadows', seed: 5, events: ['0 menu 10', '0 menu 9', '0 special 7'],
      ticks: 45 },
    { name: 'program-info', seed: 6, events: ['0 menu 4'], ticks: 10 },
  ];
  for (const c of cases) {
    test(`${c.name}: both windows at tick ${c.ticks} within ${TOLERANCE} levels`, async () => {
      const { shown, desktop } = await pageAndDesktop(c.name, c.seed, c.events, c.ticks);
      const main = crop(desktop.picture, 0, 0, 600, 400);
      const driver = crop(desktop.picture, 600, 50, 300, 300);
      const a = assertClose(shown.main, main, `${c.name}-main`);
      const b = assertClose(shown.driver, driver, `${c.name}-driver`);
      console.log(`# ${c.name}: ${(100 * a).toFixed(3)} % of main, ${(100 * b).toFixed(3)} % ` +
        'of Driver View differ by more than 32 levels');
    });
  }

  test('a desktop race file replays in the page with the same debug lines', async () => {
    const events = ['0 menu 6', '0 key 97', '0 key 97', '0 key 97', '20 motion 300 200',
      '21 motion 340 200', '22 motion 380 210', '60 key 122', '90 menu 11'];
    const { output, desktop } = await pageAndDesktop('debug-lines', 11, events, 150);
    assert.ok(desktop.output.includes('vel_rand1 = '), 'the desktop printed debug lines');
    assert.ok(output.length > 10000, `the page printed ${output.length} bytes`);
    assert.equal(output, desktop.output);
  });
});
