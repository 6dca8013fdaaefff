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

// The share of pixels more than TOLERANCE apart; the three pictures are kept
// when it is over MAX_DIFFERING.
function differing(pagePicture, desktopPicture, name) {
  const result = compare(pagePicture, desktopPicture, TOLERANCE);
  if (result.fraction > MAX_DIFFERING) {
    mkdirSync(FAILURES, { recursive: true });
    writeFileSync(join(FAILURES, `${name}-page.png`), encodePng(pagePicture));
    writeFileSync(join(FAILURES, `${name}-desktop.png`), encodePng(desktopPicture));
    writeFileSync(join(FAILURES, `${name}-differing.png`), encodePng(result.picture));
  }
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
      const figures = { main: differing(shown.main, main, `${c.name}-main`),
        driver: differing(shown.driver, driver, `${c.name}-driver`) };
      const said = `${c.name}: ${(100 * figures.main).toFixed(2)} % of the main window and ` +
        `${(100 * figures.driver).toFixed(2)} % of Driver View differ by more than ${TOLERANCE} ` +
        `levels (pictures of a failure in ${FAILURES})`;
      console.log(`# ${said}`);
      assert.ok(figures.main <= MAX_DIFFERING && figures.driver <= MAX_DIFFERING, said);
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

// The menu's entries top to bottom, as the desktop's pop-up has them.
const MENU_LABELS = ['Toggle Surface', 'Toggle Track', 'Toggle Buildings', 'Toggle Signs',
  'Toggle Fog', 'Toggle Reflections', 'Toggle Shadows', 'Toggle Cars',
  '-----------------------', 'Toggle Debug Mode', 'Program Info...', 'Turn off All Features!',
  '-----------------------', 'Exit Program'];

async function canvasOrigin(page, title) {
  return page.eval(`(() => {
    const r = document.querySelector('canvas[title="${title}"]').getBoundingClientRect();
    return { x: r.left, y: r.top };
  })()`);
}

// Right-click in the main window, then a click on the entry.
async function chooseFromMenu(page, label) {
  const main = await canvasOrigin(page, 'Dravelle Simulation');
  await page.mouse('mousePressed', main.x + 450, main.y + 300, 'right', 2);
  await page.mouse('mouseReleased', main.x + 450, main.y + 300, 'right', 2);
  assert.ok(await page.eval('dravelle.menuOpen()'), 'the right button opens the menu');
  const entry = await page.eval(`(() => {
    const item = [...document.querySelectorAll('#menu button')].find((e) => e.textContent === ${JSON.stringify(label)});
    const r = item.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  })()`);
  await page.mouse('mousePressed', entry.x, entry.y);
  await page.mouse('mouseReleased', entry.x, entry.y);
  assert.ok(!(await page.eval('dravelle.menuOpen()')), 'choosing closes the menu');
}

async function framesLater(page, frames) {
  const start = await page.eval('dravelle.shown.frames');
  await page.waitFor(`dravelle.shown.frames >= ${start + frames}`, 60000, `${frames} frames`);
}

describe('input as on the desktop', () => {
  test('the menu, keys, a drag and Esc reach the race, and its recording replays on the desktop', async () => {
    const page = await openPage('seed=21');
    await framesLater(page, 2);
    assert.deepEqual(await page.eval("[...document.querySelectorAll('#menu button')].map((e) => e.textContent)"),
      MENU_LABELS);

    await chooseFromMenu(page, 'Toggle Debug Mode');
    await page.waitFor("dravelle.output.includes('DEBUG_CHOICE')", 20000, 'DEBUG_CHOICE');
    await framesLater(page, 2);
    assert.ok(await page.eval("dravelle.output.some((l) => l.startsWith('vel_rand1 = '))"),
      'debug mode prints the race');

    for (let i = 0; i < 3; ++i) await page.key('a', 'KeyA', 65, 'a');
    // F5 is the race's camera key, not a reload; the camera row presses F12.
    await page.key('F5', 'F5', 116);
    await page.eval("[...document.querySelectorAll('#camera-keys button')].find((b) => b.textContent === 'F12').click()");
    await framesLater(page, 2);
    assert.ok(await page.eval("dravelle.output.includes('DEBUG_CHOICE')"), 'the page was not reloaded');
    const main = await canvasOrigin(page, 'Dravelle Simulation');
    await page.mouse('mousePressed', main.x + 300, main.y + 200);
    for (const x of [340, 380]) await page.mouse('mouseMoved', main.x + x, main.y + 200);
    await page.mouse('mouseReleased', main.x + 380, main.y + 200);
    // The drag steers the moving car: the motion callback's own lines.
    await page.waitFor("dravelle.output.includes('x value = 380')", 20000, 'the drag');
    const turned = await page.eval("dravelle.output.filter((l) => l.startsWith('car2.turn_angle = '))");
    // To the right, 6 degrees a motion event.
    assert.deepEqual(turned, ['car2.turn_angle = -6.00', 'car2.turn_angle = -12.00']);

    const beforeInfo = await canvasPicture(page, 'Dravelle Simulation');
    await chooseFromMenu(page, 'Program Info...');
    await framesLater(page, 2);
    const info = await canvasPicture(page, 'Dravelle Simulation');
    assert.ok(compare(beforeInfo, info, TOLERANCE).fraction > 0.05, 'Program Info... shows the info screen');
    await chooseFromMenu(page, 'Program Info...');
    await chooseFromMenu(page, 'Toggle Cars');
    await chooseFromMenu(page, 'Turn off All Features!');
    await framesLater(page, 3);

    await page.key('Escape', 'Escape', 27);
    await page.waitFor("!document.getElementById('status').hidden", 10000, 'the stopped race');
    assert.match(await page.eval("document.getElementById('status-text').textContent"),
      /^The race has stopped \(Esc or Exit Program\)/);
    const framesAtEsc = await page.eval('dravelle.shown.frames');
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await page.eval('dravelle.shown.frames'), framesAtEsc, 'no frame after Esc');

    // Every line printed is in the browser's console, and the latest ones in
    // the panel under the canvases, up to the last before Esc.
    const printed = await page.eval('dravelle.output');
    assert.ok(printed.length > 500, `${printed.length} lines printed`);
    const logged = page.console.filter((m) => m.type === 'log').map((m) => m.text).join('\n');
    assert.equal(logged, printed.join('\n'));
    const panel = (await page.eval("document.getElementById('debug-lines').textContent")).split('\n');
    assert.ok(panel.length >= 100, `${panel.length} lines in the panel`);
    assert.deepEqual(panel, printed.slice(-panel.length));

    const recording = await page.eval("FS.readFile('/dravelle-race.txt', { encoding: 'utf8' })");
    for (const line of [/^\d+ menu 6$/m, /^\d+ key 97$/m, /^\d+ special 5$/m, /^\d+ special 12$/m, /^\d+ motion 380 200$/m, /^\d+ menu 4$/m,
      /^\d+ menu 11$/m, /^\d+ menu 12$/m, /^\d+ key 27$/m]) {
      assert.match(recording, line);
    }
    const output = (await page.eval('dravelle.output.join("\\n")')) + '\n';
    await page.close();

    // The page's race on the desktop: the same lines, up to where Esc ended it.
    writeFileSync(join(FIXTURES, 'from-the-page.txt'), recording);
    const desktop = await desktopReplay(join(FIXTURES, 'from-the-page.txt'), FIXTURES);
    assert.equal(desktop.text, output);
  });

  test('on a touch screen a long press opens the menu, a short tap does not, and a drag steers', async () => {
    const page = await openPage('seed=24');
    await framesLater(page, 2);
    const main = await canvasOrigin(page, 'Dravelle Simulation');
    const at = (x, y) => [[main.x + x, main.y + y]];
    const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

    // When the finger went down and up and the menu opened, by the page's clock.
    await page.eval(`(() => {
      window.touchTimes = { down: [], up: [], opened: [] };
      for (const type of ['down', 'up']) {
        document.addEventListener('pointer' + type, () => touchTimes[type].push(performance.now()), true);
      }
      new MutationObserver(() => {
        if (dravelle.menuOpen()) touchTimes.opened.push(performance.now());
      }).observe(document.getElementById('menu'), { attributes: true });
    })()`);

    // A tap is no press: the menu stays shut well past a long press's time.
    // The finger's two events go together, so the tap stays short however
    // busy the machine.
    await Promise.all([page.touch('touchStart', at(300, 200)), page.touch('touchEnd')]);
    await wait(1200);
    const tap = await page.eval('touchTimes');
    assert.ok(tap.up[0] - tap.down[0] < 300, `a tap of ${tap.up[0] - tap.down[0]} ms`);
    assert.ok(!(await page.eval('dravelle.menuOpen()')), 'a short tap opens no menu');

    // A finger held nearly still (a few pixels' wander is no drag): not at
    // once, but soon, the menu opens where the finger went down, and stays
    // open when it lifts.
    await Promise.all([page.touch('touchStart', at(200, 150)), page.touch('touchMove', at(204, 153))]);
    await page.waitFor('dravelle.menuOpen()', 3000, 'the menu on a long press');
    await page.touch('touchEnd');
    const press = await page.eval('touchTimes');
    const held = press.opened[0] - press.down[1];
    assert.ok(held >= 400, `the menu opened ${held.toFixed(0)} ms into the press`);
    await wait(100);
    assert.ok(await page.eval('dravelle.menuOpen()'), 'lifting the finger keeps the menu');
    const menuAt = await page.eval("(() => { const r = document.getElementById('menu').getBoundingClientRect(); return [r.left, r.top]; })()");
    assert.deepEqual(menuAt, at(200, 150)[0]);
    assert.deepEqual(await page.eval("[...document.querySelectorAll('#menu button')].map((e) => e.textContent)"),
      MENU_LABELS);

    // A tap on an entry chooses it.
    const entry = await page.eval(`(() => {
      const item = [...document.querySelectorAll('#menu button')].find((e) => e.textContent === 'Toggle Debug Mode');
      const r = item.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    })()`);
    await page.touch('touchStart', [entry]);
    await page.touch('touchEnd');
    await page.waitFor("dravelle.output.includes('DEBUG_CHOICE')", 20000, 'DEBUG_CHOICE');
    assert.ok(!(await page.eval('dravelle.menuOpen()')), 'choosing closes the menu');

    // A drag steers the moving car as the mouse does. The finger moves off
    // at once, before it could be a long press however busy the machine.
    for (let i = 0; i < 3; ++i) await page.key('a', 'KeyA', 65, 'a');
    await framesLater(page, 2);
    await Promise.all([page.touch('touchStart', at(300, 200)), page.touch('touchMove', at(340, 200))]);
    await page.touch('touchMove', at(380, 200));
    await page.touch('touchEnd');
    await page.waitFor("dravelle.output.includes('x value = 380')", 20000, 'the drag');
    const lines = await page.eval("dravelle.output.filter((l) => /^(x value|car2.turn_angle) = /.test(l))");
    // To the right, 6 degrees a motion event.
    assert.deepEqual(lines, ['x value = 340', 'car2.turn_angle = -6.00', 'x value = 380',
      'car2.turn_angle = -12.00']);
    await wait(1200);
    assert.ok(!(await page.eval('dravelle.menuOpen()')), 'a drag is no long press');
    const recording = await page.eval("FS.readFile('/dravelle-race.txt', { encoding: 'utf8' })");
    assert.match(recording, /^\d+ motion 380 200$/m);
    await page.close();
  });

  // A race that runs on from its start: shown, no stop, nothing refused, and
  // a recording of its own that holds none of the race before.
  async function newRace(page, search) {
    await page.waitFor("document.getElementById('status') && document.getElementById('status').hidden && window.dravelle && dravelle.shown.frames > 30",
      20000, 'a new race');
    assert.equal(await page.eval('location.search'), search);
    assert.equal(await page.eval('Module._dv_page_loop_running()'), 1);
    assert.deepEqual(await page.eval('dravelle.errors'), []);
    const recording = await page.eval("FS.readFile('/dravelle-race.txt', { encoding: 'utf8' })");
    assert.doesNotMatch(recording, / (key|menu) /);
  }

  test('Exit Program stops the race and offers to start again', async () => {
    const page = await openPage('seed=22');
    await framesLater(page, 2);
    await page.key('a', 'KeyA', 65, 'a');
    await chooseFromMenu(page, 'Exit Program');
    await page.waitFor("!document.getElementById('status').hidden", 10000, 'the stopped race');
    assert.equal(await page.eval('Module._dv_page_loop_running()'), 0);
    await page.eval("document.getElementById('restart').click()");
    await newRace(page, '?seed=22');
    await page.close();
  });

  test('a dropped race file replays from the start, and starting again after it is a live race', async () => {
    const page = await openPage('seed=25');
    await framesLater(page, 2);
    // The replay stops at tick 12, where its recording quit; Esc quits.
    const text = ['dravelle-replay 1', 'seed 7', '3 key 97', '12 menu 5', ''].join('\n');
    await page.eval(`(() => {
      const data = new DataTransfer();
      data.items.add(new File([${JSON.stringify(text)}], 'quits.txt'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    })()`);
    await page.waitFor("location.search.includes('replay') && window.dravelle && dravelle.errors.some((l) => /^dravelle: the replay 'quits.txt' ended after tick 12, /.test(l))",
      20000, 'the replay to stop');
    await page.key('Escape', 'Escape', 27);
    await page.waitFor("!document.getElementById('status').hidden", 10000, 'the stopped race');
    assert.match(await page.eval("document.getElementById('status-text').textContent"),
      /^The race has stopped \(Esc or Exit Program\)/);
    const replayed = await page.eval("FS.readFile('/dravelle-race.txt', { encoding: 'utf8' })");
    assert.match(replayed, /^seed 7$/m);
    assert.match(replayed, /^3 key 97$/m);
    // The race file's seed was the replay's, not the address's.
    assert.equal(await page.eval('location.search'), '?replay=1');
    await page.eval("document.getElementById('restart').click()");
    await newRace(page, '');
    await page.close();
  });

  test('a race saved by the page, dropped back under the name it was saved as, replays', async () => {
    const page = await openPage('seed=26');
    await framesLater(page, 2);
    // "Save this race" names its file as the page names its recording.
    const saved = 'dravelle-race.txt';
    const text = ['dravelle-replay 1', 'seed 8', '4 key 97', '9 menu 5', ''].join('\n');
    await page.eval(`(() => {
      const data = new DataTransfer();
      data.items.add(new File([${JSON.stringify(text)}], ${JSON.stringify(saved)}));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    })()`);
    await page.waitFor("location.search.includes('replay') && window.dravelle && dravelle.errors.length > 0",
      20000, 'the replay to stop');
    assert.match((await page.eval('dravelle.errors'))[0],
      /^dravelle: the replay 'dravelle-race\.txt' ended after tick 9, /);
    assert.equal(await page.eval('Module._dv_page_loop_running()'), 1);
    await page.close();
  });
});

describe('bad input', () => {
  test('a malformed race file gets the desktop\'s line and no race', async () => {
    const text = 'dravelle-replay 1\nseed 1\n5 key 97\n3 key 97\n';
    writeFileSync(join(FIXTURES, 'backwards.txt'), text);
    const desktop = await desktopReplay('backwards.txt', FIXTURES);
    assert.equal(desktop.status, 2);
    const page = await browser.newPage();
    await page.goto(`${origin}/?race=backwards.txt`);
    await page.waitFor("document.getElementById('status') && !document.getElementById('status').hidden",
      20000, 'the refusal');
    assert.deepEqual(await page.eval('dravelle.errors'), [desktop.text.trim()]);
    assert.match(desktop.text, /^backwards\.txt:4: /);
    assert.equal(await page.eval("document.querySelectorAll('canvas[id^=dravelle-window-]').length"), 0);
    await page.close();
  });

  test('a spoilt dropped picture keeps the last good one, says so once, and the race goes on; a PNG replaces it', async () => {
    const page = await openPage('seed=23');
    await framesLater(page, 2);
    await chooseFromMenu(page, 'Toggle Surface');
    await framesLater(page, 2);
    const drop = (name, bytes) => page.eval(`(() => {
      const file = new File([new Uint8Array(${JSON.stringify([...bytes])})], ${JSON.stringify(name)});
      const data = new DataTransfer();
      data.items.add(file);
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    })()`);
    // An SGI header that promises more than the file holds.
    const spoilt = Buffer.from([0x01, 0xda, 0, 1, 0, 3, 0, 64, 0, 64, 0, 3, 0, 0, 0, 0]);
    const good = await canvasPicture(page, 'Dravelle Simulation');
    await drop('grass2.rgb', spoilt);
    await page.waitFor('dravelle.errors.length > 0', 20000, 'the message');
    await framesLater(page, 10);
    const errors = await page.eval('dravelle.errors');
    assert.equal(errors.length, 1, errors.join('\n'));
    assert.match(errors[0], /^grass2\.rgb: .+; keeping the picture loaded before$/);
    assert.equal(await page.eval('Module._dv_page_loop_running()'), 1);
    // The grass is as it was: only the cars have moved.
    const kept = compare(good, await canvasPicture(page, 'Dravelle Simulation'), TOLERANCE).fraction;
    console.log(`# after the spoilt picture ${(100 * kept).toFixed(2)} % of the main window changed`);
    assert.ok(kept < 0.05, `${(100 * kept).toFixed(1)} % of the main window changed`);

    // A red PNG under the same name: the surface changes, and nothing is refused.
    const side = 16;
    const red = { width: side, height: side, rgb: Buffer.alloc(side * side * 3) };
    for (let i = 0; i < side * side; ++i) red.rgb[i * 3] = 255;
    const before = await canvasPicture(page, 'Dravelle Simulation');
    await drop('grass2.png', encodePng(red));
    await framesLater(page, 4);
    const after = await canvasPicture(page, 'Dravelle Simulation');
    const changed = compare(before, after, TOLERANCE).fraction;
    assert.ok(changed > 0.2, `${(100 * changed).toFixed(1)} % of the main window changed`);
    const errorsAfter = await page.eval('dravelle.errors');
    assert.equal(errorsAfter.length, 1, errorsAfter.join('\n'));

    // A file named after none of the build's ten pictures replaces nothing.
    await drop('grass.png', encodePng(red));
    await page.waitFor('dravelle.errors.length > 1', 20000, 'the second message');
    assert.equal((await page.eval('dravelle.errors'))[1], 'dravelle: grass.png is none of the ' +
      'pictures (banner, dorvane, duvidov, grass2, gravel1, info, opengl1, stone3, vok_dis, ' +
      'vok_id): name a dropped picture after the one it replaces');
    assert.equal(await page.eval('Module._dv_page_loop_running()'), 1);
    await page.close();
  });
});
