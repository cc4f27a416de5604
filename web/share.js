// Share codes in the pages. kvedit's page offers "Share this level" for the level last saved
// there, or for it and the levels after it up to the one chosen beside the button (a pack, played
// in order): the level checker (share_worker.js) searches a win of each and, when it finds them,
// the page shows the link. The game's page opened with #play=CODE plays that level (or the pack's
// levels, one after the other) at once, and with #watch=CODE replays that run, in a scratch copy of
// the play directory: the player's stored files are read, never written, except by "Keep". The page calls in here (the exports at
// the end): takesPlayDirectory() / playDirectory(...) or beforeProgram(...) before the program
// starts, storeOpened(...), programSaved(...) and programEnded(...). The game records every run
// (into its file system, not the player's files), so that "Share this run" can offer it at the
// end. Both links are shown with a QR code (qr_code.js, loaded when the first link shows).
import {hooks, page, program, reloadWhenStored} from './page.js';
import {bundledFiles, fetchBundled} from './bundle.js';
import {openStore, absolutePath, answer, outsidePlayDirectory, scratchFolder} from './store.js';
import {highestLevel} from './file_checker.js';

const levelName = /^uroven([1-9][0-9]?)\.ur$/;
const runRecording = scratchFolder + 'run.rec';
const replayed = scratchFolder + 'replayed.rec';

// What the page's share code is doing, for its own use and for tests.
const state = {
  mode: null,        // 'play', 'win' (the checker's win replayed) or 'watch', from the address
  code: '',
  status: 'none',    // 'opening', 'playing', 'refused'
  reason: '',        // why the code was refused
  number: 0,         // the shared level's number (a pack's first level)
  numbers: [],       // the numbers of every shared level: one, or a pack's
  checked: null,     // the checker's answer on the shared levels: {ok, text}, once it is known
  kept: 0,           // the level number "Keep" stored it as (a pack's first level)
  lastSaved: '',     // kvedit: the level file last saved from this page
  link: '',          // kvedit: the link of the level shared last; the game: of the run
  shareReason: '',   // kvedit: why the level was not shared
  store: null,       // the game on a code: the player's store, read for the scratch copy and by "Keep"
};
hooks.share = state;
// The QR encoder, loaded once when it is first needed (and by tests).
const qrCode = () => import('./qr_code.js');
hooks.qrCode = qrCode;

// The address's #play=CODE, #play=CODE&win or #watch=CODE.
function readAddress() {
  const parts = location.hash.slice(1).split('&');
  for (const part of parts) {
    const equals = part.indexOf('=');
    const key = equals < 0 ? part : part.slice(0, equals);
    const value = equals < 0 ? '' : part.slice(equals + 1);
    if (key === 'play' || key === 'watch') {
      state.mode = key;
      state.code = decodeURIComponent(value);
    }
  }
  if (state.mode === 'play' && parts.includes('win')) state.mode = 'win';
}
if (program === 'kvaplin') {
  readAddress();
  // A new link opened in this page (the address's #play= or #watch= changed): it plays at once.
  window.addEventListener('hashchange', () => {
    if (/^#(play|watch)=/.test(location.hash)) reloadWhenStored();
  });
}

// The worker, started when it is first asked; answers come back in order of the questions.
let worker = null;
let nextId = 1;
const waiting = new Map();
function ask(message) {
  if (!worker) {
    worker = new Worker('share_worker.js');
    worker.onmessage = (event) => {
      const resolve = waiting.get(event.data.id);
      waiting.delete(event.data.id);
      if (resolve) resolve(event.data);
    };
    worker.onerror = (event) => {
      for (const resolve of waiting.values()) resolve({ok: false, text: 'the checker could not run: ' + event.message, files: {}});
      waiting.clear();
    };
  }
  const id = nextId++;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    worker.postMessage(Object.assign({id}, message));
  });
}

function element(tag, text, attributes = {}) {
  const made = document.createElement(tag);
  if (text) made.textContent = text;
  Object.assign(made, attributes);
  return made;
}

function bar() {
  return document.getElementById('share');
}

function say(...parts) {
  const paragraph = element('p');
  paragraph.append(...parts);
  bar().append(paragraph);
  bar().hidden = false;
  return paragraph;
}

function button(text, id, action) {
  const made = element('button', text, {type: 'button', id});
  made.addEventListener('click', action);
  return made;
}

// Whether level `candidate` may take a kept level of the kind of `number`: a bonus level exactly
// when `number` is one (a bonus level's win depends on its clock), and no bundled level (the pages
// put it there when it is missing).
function fitsAs(candidate, number, bundled) {
  return (candidate % 10 === 0) === (number % 10 === 0) && !bundled.includes('uroven' + candidate + '.ur');
}

const sameBytes = (a, b) => a.length === b.length && a.every((byte, at) => byte === b[at]);

// The first number from which the store holds every one of `levels` byte for byte, at numbers of
// their kinds; 0 when there is none.
async function storedAt(store, levels) {
  const sizes = new Map((await store.list()).map((file) => [file.name, file.size]));
  for (let start = 1; start + levels.length - 1 <= highestLevel; start++) {
    let same = true;
    for (let i = 0; same && i < levels.length; i++) {
      const name = 'uroven' + (start + i) + '.ur';
      same = (start + i) % 10 === 0 === (state.numbers[i] % 10 === 0) && sizes.get(name) === levels[i].length &&
        sameBytes(await store.read(name), levels[i]);
    }
    if (same) return start;
  }
  return 0;
}

// Stores `levels` (the shared levels in order) at the first run of free level numbers of their
// kinds (no file or an empty one) and answers the first number, or 0 when none is left. The list
// only suggests numbers: whether each is still free is asked inside its write, so a level another
// page stored meanwhile is never overwritten (the run after it is tried instead).
async function keepAsFreeNumbers(store, bundled, levels) {
  const sizes = new Map((await store.list()).map((file) => [file.name, file.size]));
  const free = (number) => !(sizes.get('uroven' + number + '.ur') > 0);
  for (let start = 1; start + levels.length - 1 <= highestLevel; start++) {
    let fits = true;
    for (let i = 0; fits && i < levels.length; i++) fits = fitsAs(start + i, state.numbers[i], bundled) && free(start + i);
    if (!fits) continue;
    let written = 0;
    while (written < levels.length &&
           await store.writeIf('uroven' + (start + written) + '.ur', levels[written], (stored) => !stored || stored.size === 0)) {
      written++;
    }
    if (written === levels.length) return start;
    sizes.set('uroven' + (start + written) + '.ur', 1);
  }
  return 0;
}

// The game's page on a code: the scratch copy of the play directory, then the code's files in it.
async function fillScratch(FS, directory) {
  const bundled = Array.from((await bundledFiles()).keys());
  const files = new Map();
  for (const name of bundled) files.set(name, await fetchBundled(name));
  let store = null;
  try {
    store = await openStore();
    state.store = store;
    for (const file of await store.list()) {
      if (file.size > 0) files.set(file.name, await store.read(file.name));
    }
  } catch (error) {
    console.error(program + ': the play directory of this browser could not be read: ' + error);
  }
  for (const [name, bytes] of files) FS.writeFile(directory + '/' + name, bytes);
  return {store, bundled};
}

function scratchFilesOf(FS, directory) {
  const files = {};
  for (const name of FS.readdir(directory)) {
    if (/\.(ur|obr)$/.test(name)) files[name] = FS.readFile(directory + '/' + name);
  }
  return files;
}

// "level 13" or "levels 13 to 17".
function levelsText(first, count) {
  return count === 1 ? 'level ' + first : 'levels ' + first + ' to ' + (first + count - 1);
}

// Keeps the shared levels in the player's play directory, as the next free levels of their kinds,
// unless it holds them already.
async function keep(store, bundled, levels, pictureCount) {
  const keepButton = document.getElementById('share-keep');
  keepButton.disabled = true;
  try {
    const stored = await storedAt(store, levels);
    if (stored) {
      state.kept = stored;
      say('Already kept as ' + levelsText(stored, levels.length) + ': ',
          element('a', 'play it', {href: 'kvaplin.html?level=' + stored}), '.');
      return;
    }
    const number = await keepAsFreeNumbers(store, bundled, levels);
    if (number === 0) {
      say(levels.length === 1 ? 'There is no free level number left to keep it as.'
                              : 'There are no ' + levels.length + ' free level numbers in a row left to keep them as.');
      return;
    }
    state.kept = number;
    const link = element('a', 'play it', {href: 'kvaplin.html?level=' + number});
    say('Kept as ' + levelsText(number, levels.length) + ' (' + 'uroven' + number + '.ur' +
        (levels.length > 1 ? ' to uroven' + (number + levels.length - 1) + '.ur' : '') + '): ', link,
        pictureCount > 0 ? '. Its own pictures are not kept: they would change every level.' : '.');
  } catch (error) {
    keepButton.disabled = false;
    say('The level could not be kept in this browser: ' + error);
  }
}

// The checker's win of each shared level, one after the other: {ok, text} for them all, the
// first that fails naming its level.
async function checkAll(FS, directory) {
  const files = scratchFilesOf(FS, directory);
  let first = null;
  for (const number of state.numbers) {
    const solution = await ask({command: 'solution', number, files});
    first = first || solution;
    if (!solution.ok) return {ok: false, text: state.numbers.length > 1 ? 'level ' + number + ': ' + solution.text : solution.text};
  }
  return first;
}

async function openLevelCode(FS, directory, args) {
  const {store, bundled} = await fillScratch(FS, directory);
  const opened = await ask({command: 'openLevel', text: state.code, checkWin: false});
  if (!opened.ok) return refuse(opened.text);
  state.numbers = opened.text.split('\n')[0].split(' ').map(Number);
  state.number = state.numbers[0];
  let pictureCount = 0;
  for (const [name, bytes] of Object.entries(opened.files)) {
    FS.writeFile(directory + '/' + name, bytes);
    if (name.endsWith('.obr')) pictureCount++;
  }
  const levels = state.numbers.map((number) => opened.files['uroven' + number + '.ur']);
  const count = levels.length;
  if (state.mode === 'win') {
    // The checker's win of the first level (of a pack, the first).
    const solution = await ask({command: 'solution', number: state.number, files: scratchFilesOf(FS, directory)});
    state.checked = solution;
    if (!solution.ok) return refuse('the checker finds no win: ' + solution.text);
    FS.writeFile(replayed, solution.text);
    args.push('--replay', replayed);
    say('The checker\'s win of the shared level ' + state.number + '. ',
        button('Play it', 'share-play', () => { location.hash = '#play=' + state.code; location.reload(); }));
  } else {
    // The checker's proof runs beside the game; "Keep" and "Watch the win" wait for it.
    const checking = checkAll(FS, directory);
    args.push('--level', String(state.number), '--record', runRecording);
    const keepButton = button(count === 1 ? 'Keep this level' : 'Keep these levels', 'share-keep',
                              () => keep(store, bundled, levels, pictureCount));
    const watchButton = button(count === 1 ? 'Watch the win' : 'Watch the win of level ' + state.number, 'share-watch', () => {
      location.hash = '#play=' + state.code + '&win';
      location.reload();
    });
    keepButton.disabled = watchButton.disabled = true;
    if (!store) keepButton.hidden = true;
    const paragraph = say(count === 1 ? 'A shared level, played as level ' + state.number + ' without touching your files. '
                                      : count + ' shared levels, played in order as ' + levelsText(state.number, count) +
                                        ' without touching your files. ',
                          keepButton, ' ', watchButton);
    checking.then((solution) => {
      state.checked = solution;
      if (solution.ok) {
        keepButton.disabled = watchButton.disabled = false;
      } else {
        paragraph.append(' The checker finds no win: ' + solution.text);
      }
    });
  }
  state.status = 'playing';
  return true;
}

async function openRunCode(FS, directory, args) {
  await fillScratch(FS, directory);
  const opened = await ask({command: 'openRun', text: state.code});
  if (!opened.ok) return refuse(opened.text);
  for (const [name, bytes] of Object.entries(opened.files)) {
    FS.writeFile(name === 'run.rec' ? replayed : directory + '/' + name, bytes);
  }
  args.push('--replay', replayed);
  say('A shared run, replayed without touching your files.');
  state.status = 'playing';
  return true;
}

function refuse(reason) {
  state.status = 'refused';
  state.reason = reason;
  // The program does not start: no line over the stage says otherwise.
  page.refused = 'This link is refused: ' + reason + '.';
  document.getElementById('loading').hidden = true;
  document.getElementById('focus-hint').hidden = true;
  say('This link is refused: ' + reason + '. ', element('a', 'Play the game', {href: 'kvaplin.html'}));
  return false;
}

// The files of a program that plays in the scratch directory: nothing is stored.
function scratchHooks(FS, directory) {
  const inside = (path) => absolutePath(path, FS.cwd()).startsWith(directory + '/');
  return {
    beforeOpen: async (path) => (inside(path) ? answer.ok : outsidePlayDirectory(path, FS.cwd())),
    afterClose: async (path) => (inside(path) ? answer.ok : outsidePlayDirectory(path, FS.cwd())),
  };
}

// The link as a QR code for a phone's camera, under the line with the link: each module a
// square of whole device pixels, the code with its quiet zone at most 480 CSS pixels wide and no
// wider than the panel, drawn again when the window is resized (a zoom resizes it too). It can
// be folded away. `line` is the line with the link: when the bar has moved on before the encoder
// has loaded, no code is shown.
const largestCode = 480;
async function showQrCode(link, line) {
  let encoder;
  try {
    encoder = await qrCode();
  } catch (error) {
    if (line.isConnected) say('The QR code could not be loaded: ' + error.message);
    return;
  }
  if (!line.isConnected) return;
  let code;
  try {
    code = encoder.encode(link);
  } catch (error) {
    say('The link is too long for a QR code: ' + error.message);
    return;
  }
  const folder = element('details', '', {id: 'share-qr', open: true});
  folder.append(element('summary', 'QR code of the link, for a phone'));
  const canvas = element('canvas', '', {id: 'share-qr-code'});
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', 'QR code of the link');
  folder.append(canvas);
  bar().append(folder);
  const modules = code.size + 2 * encoder.quietZone;
  let drawn = 0;
  const fit = () => {
    if (!canvas.isConnected) {
      window.removeEventListener('resize', fit);
      return;
    }
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min(largestCode, folder.clientWidth || largestCode);
    const moduleSize = Math.max(1, Math.floor(room * ratio / modules));
    if (moduleSize !== drawn) encoder.draw(canvas, code, moduleSize);
    drawn = moduleSize;
    canvas.style.width = canvas.width / ratio + 'px';
  };
  fit();
  window.addEventListener('resize', fit);
}

// A link as the share bar shows it: the field that holds it, Copy, and Share (the system's share
// sheet) where the browser has one.
function linkControls(link, title) {
  const field = element('input', '', {id: 'share-link', readOnly: true, value: link, size: 60});
  field.setAttribute('aria-label', 'The link');
  const copy = button('Copy', 'share-copy', async () => {
    field.select();
    try {
      await navigator.clipboard.writeText(link);
      copy.textContent = 'Copied';
    } catch (error) {
      copy.textContent = document.execCommand && document.execCommand('copy') ? 'Copied' : 'Copy it by hand';
    }
  });
  const controls = [field, ' ', copy];
  if (navigator.share) {
    controls.push(' ', button('Share…', 'share-sheet', () => navigator.share({title, url: link}).catch(() => {})));
  }
  return controls;
}

// kvedit: "Share this level" for the level last saved from this page, with the levels after it
// up to the one chosen beside the button.
async function shareLastSaved(store) {
  const panel = bar();
  panel.replaceChildren();
  state.link = '';
  state.shareReason = '';
  const name = state.lastSaved;
  const number = Number(levelName.exec(name)[1]);
  const chosen = Number(document.getElementById('share-last').value);
  const last = Number.isInteger(chosen) && chosen > number && chosen <= highestLevel ? chosen : number;
  const which = levelsText(number, last - number + 1);
  const waitingLine = say('Looking for a win of ' + which + ' ...');
  const files = {};
  for (const file of await store.list()) {
    const shared = levelName.exec(file.name);
    if ((shared && Number(shared[1]) >= number && Number(shared[1]) <= last) || file.name.endsWith('.obr')) {
      files[file.name] = await store.read(file.name);
    }
  }
  const shared = await ask({command: 'share', first: number, last, files});
  waitingLine.remove();
  if (!shared.ok) {
    state.shareReason = shared.text;
    say(which[0].toUpperCase() + which.slice(1) + (last > number ? ' are' : ' is') + ' not shared: no win was found. ' + shared.text);
    return;
  }
  const link = new URL('kvaplin.html#play=' + shared.text, location.href).href;
  state.link = link;
  const line = say(last > number
    ? 'Levels ' + number + ' to ' + last + ' can be won; they play one after the other. Their link (' + shared.text.length + ' characters of code): '
    : 'Level ' + number + ' can be won. Its link (' + shared.text.length + ' characters of code): ',
  ...linkControls(link, 'A KVAPLIN level'));
  await showQrCode(link, line);
}

// The game, after its end: the run as a #watch= link.
async function shareRun(FS, directory) {
  const shareButton = document.getElementById('share-run');
  shareButton.disabled = true;
  const shared = await ask({command: 'shareRun', recording: FS.readFile(runRecording),
                            files: scratchFilesOf(FS, directory)});
  if (!shared.ok) {
    state.shareReason = shared.text;
    say('The run is not shared: ' + shared.text);
    return;
  }
  const link = new URL('kvaplin.html#watch=' + shared.text, location.href).href;
  state.link = link;
  const line = say('The link of this run (' + link.length + ' characters): ', ...linkControls(link, 'A KVAPLIN run'));
  await showQrCode(link, line);
}

// Whether this page plays a code instead of the player's play directory.
export const takesPlayDirectory = () => state.mode !== null;

// Fills the scratch play directory and the program's arguments; answers the file hooks, or
// never answers when the code is refused (the program does not start).
export async function playDirectory(FS, directory, args) {
  state.status = 'opening';
  const started = state.mode === 'watch'
    ? await openRunCode(FS, directory, args)
    : await openLevelCode(FS, directory, args);
  if (!started) return new Promise(() => {});
  return scratchHooks(FS, directory);
}

// The game on the player's files: every file of the store in the program's file system, so
// that the recording names them all, and the run recorded.
export async function beforeProgram(FS, store, directory, args) {
  if (program !== 'kvaplin') return;
  try {
    for (const file of await store.list()) {
      if (file.size > 0) FS.writeFile(directory + '/' + file.name, await store.read(file.name));
    }
    args.push('--record', runRecording);
  } catch (error) {
    console.error(program + ': this run is not recorded: ' + error);
  }
}

export function programEnded(FS, directory) {
  if (program !== 'kvaplin' || !FS.analyzePath(runRecording).exists) return;
  say(button('Share this run', 'share-run', () => shareRun(FS, directory)));
}

export function storeOpened(store) {
  if (program !== 'kvedit') return;
  document.getElementById('share-button').addEventListener('click', () => shareLastSaved(store));
}

// A file the program wrote has been stored: kvedit offers to share the level last saved.
export function programSaved(path) {
  const name = path.slice(path.lastIndexOf('/') + 1);
  if (program !== 'kvedit' || !levelName.test(name)) return;
  state.lastSaved = name;
  const shareButton = document.getElementById('share-button');
  shareButton.textContent = 'Share this level (' + name + ')';
  shareButton.hidden = false;
  // The last level of a pack that starts with this one: the level itself unless chosen higher.
  let lastField = document.getElementById('share-last');
  if (!lastField) {
    lastField = element('input', '', {id: 'share-last', type: 'number', max: highestLevel, size: 3});
    const label = element('label', 'to level ', {id: 'share-range'});
    label.append(lastField);
    shareButton.after(' ', label);
  }
  const number = Number(levelName.exec(name)[1]);
  lastField.min = number;
  if (!(Number(lastField.value) > number)) lastField.value = number;
}
