// The page around the program: its canvases and their titles, the HTML menu,
// the browser's keys, mouse and touch handed on as GLUT would hand them, the
// debug lines, race files and dropped pictures. The program (dravelle.js)
// calls addWindow, addMenuEntry and the rest through Module.dravellePage.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const RECORDING = 'dravelle-race.txt';
  // Replayed race files live in a folder of their own, the working folder the
  // program starts in, so that one named as the recording (a saved race
  // dropped back) is not the recording itself.
  const RACES = '/races';
  const STORED_RACE = 'dravelle-race';
  const SGI_MAGIC = 474;
  const LONG_PRESS_MS = 500;
  const LONG_PRESS_SLOP = 10;  // pixels a finger may wander and still press
  const PANEL_LINES = 400;     // debug lines kept on the page; the console keeps all

  // GLUT's special keys by the browser's key names.
  const SPECIAL_KEYS = {
    F1: 1, F2: 2, F3: 3, F4: 4, F5: 5, F6: 6, F7: 7, F8: 8, F9: 9, F10: 10, F11: 11, F12: 12,
    ArrowLeft: 100, ArrowUp: 101, ArrowRight: 102, ArrowDown: 103, PageUp: 104, PageDown: 105,
    Home: 106, End: 107, Insert: 108,
  };
  const CONTROL_KEYS = { Escape: 27, Enter: 13, Backspace: 8, Tab: 9, Delete: 127 };
  const CAMERA_BUTTONS = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11',
    'F12', 'Insert', 'Home'];

  const $ = (id) => document.getElementById(id);
  const windows = {};      // GLUT window id -> canvas
  const menuEntries = [];  // {label, value}
  let menuWindow = 0;      // the window the menu belongs to
  let menuButton = -1;
  let ended = false;

  // --- Output: debug lines to the panel and the console, messages to the page ---
  const pending = [];
  const output = [];  // every line of the standard output, for whoever reads the page
  const errors = [];  // every line of the standard error
  function flushLines() {
    if (pending.length === 0) return;
    const text = pending.join('\n');
    pending.length = 0;
    console.log(text);
    const panel = $('debug-lines');
    const lines = (panel.textContent ? panel.textContent + '\n' : '') + text;
    const kept = lines.split('\n');
    panel.textContent = kept.slice(Math.max(0, kept.length - PANEL_LINES)).join('\n');
    panel.scrollTop = panel.scrollHeight;
  }
  function print(line) {
    output.push(line);
    pending.push(line);
  }
  function printErr(line) {
    errors.push(line);
    // ?still: the page holds the first frame after a replayed race, as a still of it.
    if (query.has('still') && /^dravelle: the replay '.*' ended after tick \d+[;,] /.test(line)) {
      Module._dv_page_stop_after_ticks(0);
    }
    console.error(line);
    showMessage(line);
  }
  function showMessage(text) {
    const message = $('message');
    message.textContent = text;
    message.hidden = false;
  }

  function stopped(text) {
    ended = true;
    flushLines();
    closeMenu();
    $('status-text').textContent = text;
    $('status').hidden = false;
  }

  // --- Windows ---
  function addWindow(id, title, width, height) {
    const figure = document.createElement('figure');
    figure.className = 'window';
    const caption = document.createElement('figcaption');
    caption.textContent = title;
    const canvas = document.createElement('canvas');
    canvas.id = 'dravelle-window-' + id;
    canvas.width = width;
    canvas.height = height;
    canvas.title = title;
    canvas.setAttribute('aria-label', title);
    figure.append(caption, canvas);
    // The main window, made last, comes first, as it sits top left on a desktop.
    $('windows').prepend(figure);
    windows[id] = canvas;
    watchPointer(id, canvas);
  }
  function resizeWindow(id, width, height) {
    windows[id].width = width;
    windows[id].height = height;
  }

  // Window coordinates of a pointer event, in canvas pixels whatever the CSS size.
  function windowPoint(canvas, event) {
    const rect = canvas.getBoundingClientRect();
    return [Math.round((event.clientX - rect.left) * canvas.width / rect.width),
      Math.round((event.clientY - rect.top) * canvas.height / rect.height)];
  }

  // --- The menu ---
  function addMenuEntry(label, value) {
    menuEntries.push({ label, value });
  }
  function attachMenu(id, button) {
    menuWindow = id;
    menuButton = button;
    const menu = $('menu');
    menu.textContent = '';
    for (const entry of menuEntries) {
      const item = document.createElement('button');
      item.type = 'button';
      item.setAttribute('role', 'menuitem');
      item.textContent = entry.label;
      if (entry.value === 0) item.className = 'separator';
      item.addEventListener('click', (event) => {
        event.stopPropagation();
        closeMenu();
        if (!ended) call('dv_page_menu', menuWindow, entry.value);
      });
      menu.append(item);
    }
  }
  function openMenu(clientX, clientY) {
    if (ended || menuEntries.length === 0) return;
    const menu = $('menu');
    menu.hidden = false;
    // Top-left at the pointer, as GLUT's, kept on the screen.
    const x = Math.min(clientX, window.innerWidth - menu.offsetWidth);
    const y = Math.min(clientY, window.innerHeight - menu.offsetHeight);
    menu.style.left = Math.max(0, x) + 'px';
    menu.style.top = Math.max(0, y) + 'px';
  }
  function closeMenu() {
    $('menu').hidden = true;
  }
  function menuOpen() {
    return !$('menu').hidden;
  }

  // --- Keys ---
  function glutKey(event) {
    if (event.key in SPECIAL_KEYS) return { key: SPECIAL_KEYS[event.key], special: 1 };
    if (event.key in CONTROL_KEYS) return { key: CONTROL_KEYS[event.key], special: 0 };
    if (event.key.length === 1 && event.key.charCodeAt(0) < 256 && !event.ctrlKey &&
        !event.metaKey && !event.altKey) {
      return { key: event.key.charCodeAt(0), special: 0 };
    }
    return null;
  }
  function pressKey(key, special) {
    if (!ended) call('dv_page_key', key, special, 0, 0);
  }
  document.addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLInputElement) return;
    const key = glutKey(event);
    if (key === null) return;
    // F5 would reload, F11 and F12 are the browser's: the race has them where it may.
    event.preventDefault();
    if (menuOpen()) {
      if (key.key === 27 && !key.special) closeMenu();
      return;
    }
    pressKey(key.key, key.special);
  });
  for (const name of CAMERA_BUTTONS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    button.addEventListener('click', () => pressKey(SPECIAL_KEYS[name], 1));
    $('camera-keys').append(button);
  }

  // --- Mouse and touch: a drag steers, the right button or a long press opens the menu ---
  function watchPointer(id, canvas) {
    let dragging = false;
    let press = null;  // a touch that may become a long press
    canvas.addEventListener('contextmenu', (event) => {
      event.preventDefault();
      if (id === menuWindow && menuButton === 2) openMenu(event.clientX, event.clientY);
    });
    canvas.addEventListener('pointerdown', (event) => {
      if (ended || event.button === 2) return;
      closeMenu();
      dragging = true;
      canvas.setPointerCapture(event.pointerId);
      const [x, y] = windowPoint(canvas, event);
      call('dv_page_mouse', id, event.button, 0, x, y);
      if (event.pointerType === 'touch' && id === menuWindow) {
        const start = { x: event.clientX, y: event.clientY };
        press = { start, timer: setTimeout(() => {
          press = null;
          dragging = false;
          openMenu(start.x, start.y);
        }, LONG_PRESS_MS) };
      }
    });
    canvas.addEventListener('pointermove', (event) => {
      if (!dragging || ended) return;
      if (press) {
        if (Math.hypot(event.clientX - press.start.x, event.clientY - press.start.y) <
            LONG_PRESS_SLOP) return;
        clearTimeout(press.timer);
        press = null;
      }
      const [x, y] = windowPoint(canvas, event);
      call('dv_page_motion', id, x, y);
    });
    const release = (event) => {
      if (press) {
        clearTimeout(press.timer);
        press = null;
      }
      if (!dragging) return;
      dragging = false;
      const [x, y] = windowPoint(canvas, event);
      if (!ended) call('dv_page_mouse', id, event.button < 0 ? 0 : event.button, 1, x, y);
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
  }
  document.addEventListener('pointerdown', (event) => {
    if (menuOpen() && !$('menu').contains(event.target)) closeMenu();
  });

  // The program's entry points; one that ends the race unwinds out of here.
  function call(name, ...args) {
    try {
      Module['_' + name](...args);
    } catch (e) {
      if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
    }
  }

  // --- Race files ---
  function raceText() {
    try {
      return FS.readFile('/' + RECORDING, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  }
  $('save-race').addEventListener('click', () => {
    const text = raceText();
    if (text === null) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = RECORDING;
    link.click();
    URL.revokeObjectURL(link.href);
  });
  // A race file replays from the start of the program: the page starts again with it.
  function replayRace(name, text) {
    try {
      sessionStorage.setItem(STORED_RACE, JSON.stringify({ name, text }));
    } catch (error) {
      printErr('dravelle: ' + name + ': too large for the page to keep across its restart (' +
        error.name + ')');
      return;
    }
    // The file holds its seed: a --seed beside it would be refused.
    const next = new URLSearchParams(query);
    next.delete('race');
    next.delete('seed');
    next.set('replay', '1');
    location.search = next.toString();
  }
  $('load-race').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) replayRace(file.name, await file.text());
  });
  $('restart').addEventListener('click', () => {
    const next = new URLSearchParams(query);
    next.delete('replay');
    next.delete('race');
    location.search = next.toString();
  });

  // --- Dropped files: a race file replays, a picture replaces its namesake live ---
  // The program's pictures, race file word and picture limit, once it runs.
  let readyToRun;
  const programReady = new Promise((resolve) => { readyToRun = resolve; });
  let facts = null;
  function programFacts() {
    if (facts === null) {
      const pictures = [];
      for (let i = 0, name; (name = Module._dv_page_picture_file(i)) !== 0; ++i) {
        pictures.push(UTF8ToString(name));
      }
      facts = { pictures, raceFormat: UTF8ToString(Module._dv_page_race_format()),
        maxPicturePixels: Module._dv_page_max_picture_pixels() };
    }
    return facts;
  }
  const stemOf = (fileName) => fileName.replace(/\.[^.]*$/, '').toLowerCase();
  function pictureNamed(fileName) {
    const stem = stemOf(fileName);
    return programFacts().pictures.find((picture) => stemOf(picture) === stem) ?? null;
  }
  // The picture folder is the working folder; a new file under the old name
  // (written aside, then renamed over it) is what the program's reload notices.
  function replacePicture(name, bytes) {
    const aside = '/pictures/.dropped-' + name;
    FS.writeFile(aside, bytes);
    FS.rename(aside, '/pictures/' + name);
  }
  async function pngToSgi(name, file) {
    const bitmap = await createImageBitmap(file);
    // Larger than the reader takes: handed on as it is, for the reader to refuse.
    if (bitmap.width * bitmap.height > programFacts().maxPicturePixels) return false;
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const pixels = Module._malloc(rgba.length);
    if (pixels === 0) return false;
    // SGI rows run bottom to top.
    const rowBytes = bitmap.width * 4;
    for (let row = 0; row < bitmap.height; ++row) {
      HEAPU8.set(rgba.subarray((bitmap.height - 1 - row) * rowBytes,
        (bitmap.height - row) * rowBytes), pixels + row * rowBytes);
    }
    const aside = '/pictures/.dropped-' + name;
    const ok = withCString(aside, (path) => Module._dv_page_write_sgi(path, pixels,
      bitmap.width, bitmap.height, 4));
    Module._free(pixels);
    if (ok) FS.rename(aside, '/pictures/' + name);
    return ok;
  }
  function withCString(text, use) {
    const size = lengthBytesUTF8(text) + 1;
    const pointer = Module._malloc(size);
    stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      Module._free(pointer);
    }
  }
  async function dropFile(file) {
    await programReady;
    const format = programFacts().raceFormat;
    const head = await file.slice(0, format.length).text();
    if (head === format) {
      replayRace(file.name, await file.text());
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const name = pictureNamed(file.name);
    if (name === null) {
      const stems = programFacts().pictures.map(stemOf).sort();
      printErr('dravelle: ' + file.name + ' is none of the pictures (' + stems.join(', ') +
        '): name a dropped picture after the one it replaces');
      return;
    }
    const sgi = bytes.length >= 2 && ((bytes[0] << 8) | bytes[1]) === SGI_MAGIC;
    if (!sgi) {
      try {
        if (await pngToSgi(name, file)) return;
      } catch (e) {
        // Not a picture the browser can read: the program's own reader says why.
      }
    }
    replacePicture(name, bytes);
  }
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    for (const file of event.dataTransfer.files) dropFile(file);
  });

  // --- The program's start: its command line from the address and the stored race ---
  const args = ['--pictures', '/pictures', '--record', '/' + RECORDING];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  let storedRace = null;
  if (query.has('replay')) {
    try {
      storedRace = JSON.parse(sessionStorage.getItem(STORED_RACE));
    } catch (e) {
      storedRace = null;
    }
  }

  window.Module = {
    arguments: args,
    print,
    printErr,
    dravellePage: {
      addWindow, resizeWindow, addMenuEntry, attachMenu,
      frameDone: () => {
        if (++shown.frames === 1) shown.firstFrameAt = performance.now();
        flushLines();
      },
      loopStopped: () => {
        document.documentElement.dataset.stopped = 'yes';
      },
      raceEnded: (status) => stopped(status === 0
        ? 'The race has stopped (Esc or Exit Program). A page cannot close itself.'
        : 'The race has stopped: ' + (errors[errors.length - 1] || 'status ' + status)),
    },
    preRun: [() => {
      FS.mkdir(RACES);
      FS.chdir(RACES);
      // A name the folder cannot hold (empty, '.', '..') is not written either.
      const writeRace = (name, text) => {
        try {
          FS.writeFile(name, text);
        } catch (e) {
          // The program refuses it with its own message.
        }
      };
      const race = query.get('race');
      if (race !== null) {
        // A race file beside the page, replayed from the start.
        const name = race.replace(/^.*\//, '');
        addRunDependency('race');
        // One that cannot be fetched is not written: the program refuses it
        // with its own message, as the desktop does a missing file.
        fetch(race).then((response) => (response.ok ? response.text() : null))
          .catch(() => null)
          .then((text) => {
            if (text !== null) writeRace(name, text);
            args.push('--replay', name);
            removeRunDependency('race');
          });
      } else if (storedRace !== null) {
        writeRace(storedRace.name, storedRace.text);
        args.push('--replay', storedRace.name);
      }
    }],
    onRuntimeInitialized: () => {
      if (query.has('ticks')) Module._dv_page_stop_after_ticks(Number(query.get('ticks')));
      readyToRun();
    },
    postRun: [() => {
      flushLines();
      if (!Module._dv_page_loop_running() && !ended) {
        stopped('The race did not start: ' + (errors[errors.length - 1] || ''));
      }
    }],
  };
  // What tests and curious readers may look at.
  const shown = { frames: 0, firstFrameAt: null };
  window.dravelle = { output, errors, shown, openMenu, closeMenu, menuOpen };
})();
