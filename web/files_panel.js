// The Files panel: the play directory kept in this browser, file by file in number order, with
// Download, Restore the bundled file (for the bundled ones), Restore the previous version (for a
// file an editor's save replaced: the older one is kept as NAME.bak, NAME.bak2 ...), Delete and
// Upload. A file is taken only when the programs' own
// readers (file_check.js) can read it whole; a stored file that is not empty is replaced only
// when the player says so. The page loads this module when the panel first opens (start.js).
import {page, plainName, storing, coverProgram, surface} from './page.js';
import {fetchBundled} from './bundle.js';
import {onStoreChange} from './program_files.js';
import {keysToProgram} from './focus.js';
import {fileChecker} from './file_checker.js';

const panel = document.getElementById('files');

// The status line under the panel: what the last action did, in the player's words, with the
// programs' own detail behind a "details" toggle under it. It clears at the next action, and
// after a while, so that an old message is never read as the answer to a new action.
const statusLine = document.getElementById('files-status');
const statusShown = 20000;
let statusClearing = 0;
function showStatus(parts) {
  clearTimeout(statusClearing);
  statusLine.replaceChildren(parts.map((part) => part.text).join(' '));
  const details = parts.filter((part) => part.detail);
  if (details.length > 0) {
    const more = document.createElement('details');
    const summary = document.createElement('summary');
    summary.textContent = 'details';
    more.append(summary);
    for (const {detail} of details) {
      const line = document.createElement('p');
      line.textContent = detail;
      more.append(line);
    }
    statusLine.append(more);
  }
  if (parts.length > 0) statusClearing = setTimeout(() => statusLine.replaceChildren(), statusShown);
}
const setStatus = (text, detail = '') => showStatus([{text, detail}]);
const clearStatus = () => showStatus([]);

// What a file that the programs cannot read whole is to a player, by its kind.
function unreadable(name) {
  if (/\.ur(\.bak[0-9]*)?$/.test(name)) return 'it is not a level the game and the level editor can read';
  if (/\.obr(\.bak[0-9]*)?$/.test(name)) return 'it is not a picture the game and the picture editor can read';
  return 'the game and the editors cannot read it';
}

async function download(name) {
  const bytes = await page.store.read(name);
  if (!bytes) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The question before a stored file is replaced (or deleted: then its yes is "Delete"), in the
// page's own dialog: answers true only for the yes; Esc, or the dialog closed any other way,
// keeps the stored file. Questions come one at a time, and afterwards the keys go back to the
// panel, where the player was.
const replaceQuestion = document.getElementById('replace-question');
let questions = Promise.resolve();
function askToReplace(text, yes = 'Replace') {
  const asked = questions.then(() => new Promise((resolve) => {
    page.questions.push(text);
    replaceQuestion.querySelector('p').textContent = text;
    document.getElementById('replace-yes').textContent = yes;
    replaceQuestion.returnValue = '';
    replaceQuestion.addEventListener('close', () => {
      coverProgram('replace-question', false);
      resolve(replaceQuestion.returnValue === 'replace');
      // The dialog gives the focus back to the control that asked; when the list was drawn anew
      // meanwhile, that control is gone and the panel takes it.
      setTimeout(() => { if (!panel.contains(document.activeElement)) panel.focus({preventScroll: true}); }, 0);
    }, {once: true});
    replaceQuestion.showModal();
    coverProgram('replace-question', true);
    document.getElementById('replace-keep').focus();
  }));
  questions = asked;
  return asked;
}

const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
const sameEntry = (a, b) => (a === null || b === null ? a === b
  : a.modified === b.modified && sameBytes(a.bytes, b.bytes));

// "4826 bytes, changed 2026-12-25 17:40", in the browser's time zone.
function described(stored) {
  const at = new Date(stored.modified);
  const two = (n) => String(n).padStart(2, '0');
  return `${stored.size} bytes, changed ${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())} ` +
    `${two(at.getHours())}:${two(at.getMinutes())}`;
}

// Stores `bytes` as `name`, but replaces a stored file for which `mustAsk(stored)` holds only when
// the player says so to question(stored). The write takes place only while the stored file is
// still the one the player was asked about; when another page has stored the name meanwhile,
// it starts again from that file. Answers 'stored', 'same' (the stored file has these bytes)
// or 'kept'.
async function storeAsking(name, bytes, mustAsk, question) {
  for (;;) {
    const stored = await page.store.entry(name);
    if (stored && sameBytes(stored.bytes, bytes)) return 'same';
    if (await mustAsk(stored) && !(await askToReplace(question(stored)))) return 'kept';
    if (await storing(() => page.store.writeIf(name, bytes, (now) => sameEntry(now, stored)))) return 'stored';
  }
}

// Restore asks first when the stored file is not damaged: it may be the player's own work.
async function restoreBundled(name) {
  try {
    const bytes = await fetchBundled(name);
    const undamaged = async (stored) => stored !== null && stored.size > 0 && !(await fileFault(name, stored.bytes));
    const outcome = await storeAsking(name, bytes, undamaged, (stored) =>
      `${name} is stored (${described(stored)}) and is not damaged. Replace it with the bundled file? ` +
      'The stored one is then lost.');
    setStatus({stored: name + ': the bundled file is back.',
               same: name + ': the stored file is the bundled one.',
               kept: name + ': the stored file is kept.'}[outcome]);
  } catch (error) {
    setStatus(name + ': the bundled file could not be put back.', name + ': ' + error);
  }
}

// Whether `candidate` is one of the backups of `name`: NAME.bak, NAME.bak2, NAME.bak3 ...
const isBackupOf = (name, candidate) => candidate.startsWith(name + '.bak') &&
  /^([2-9]|[1-9][0-9]+)?$/.test(candidate.slice(name.length + 4));

// Puts the newest backup of `name` back in its place. Nothing is lost: the file it replaces is
// kept as a backup of its own first, under the next free name (another page may take a name
// meanwhile: then the next one).
async function restorePrevious(name) {
  try {
    const files = await page.store.list();
    const backups = files.filter((file) => isBackupOf(name, file.name)).sort((a, b) => b.modified - a.modified);
    if (backups.length === 0) return;
    const previous = await page.store.read(backups[0].name);
    const current = await page.store.read(name);
    let kept = '';
    if (current && current.length > 0 && !sameBytes(current, previous)) {
      for (let n = 1; !kept; n++) {
        const candidate = name + '.bak' + (n === 1 ? '' : n);
        if (await storing(() => page.store.writeIf(candidate, current, (now) => now === null))) kept = candidate;
      }
    }
    await storing(() => page.store.write(name, previous));
    setStatus(`${name}: the previous version (${backups[0].name}) is back.` +
              (kept ? ` The one it replaced is kept as ${kept}.` : ''));
  } catch (error) {
    setStatus(name + ': the previous version could not be put back.', name + ': ' + error);
  }
}

// Deletes a stored file once the player says so. A bundled file comes back as bundled. The
// program running in this page (and in any other) reads the store afresh at each open, and its
// own copy goes at the change (program_files.js), so it no longer sees the deleted file.
async function deleteFile(name) {
  const bundled = page.bundled.includes(name);
  const stored = await page.store.entry(name);
  if (!stored) return;
  const question = `Delete ${name} (${described(stored)}) from this browser? ` +
    (bundled ? 'The bundled file takes its place.' : 'It is then lost.');
  if (!(await askToReplace(question, 'Delete'))) {
    setStatus(name + ': the stored file is kept.');
    return;
  }
  try {
    await storing(() => page.store.remove(name));
    if (bundled) await storing(() => page.store.seed([name], fetchBundled));
    setStatus(name + (bundled ? ': deleted; the bundled file is back.' : ': deleted.'));
  } catch (error) {
    setStatus(name + ' could not be deleted.', name + ': ' + error);
  }
}

function button(text, action) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = text;
  element.addEventListener('click', () => {
    clearStatus();
    action();
  });
  return element;
}

// What keeps the game or an editor from reading `bytes` whole as the file `name`, or '' when
// nothing does.
async function fileFault(name, bytes) {
  const check = await fileChecker();
  const path = '/' + name;
  check.FS.writeFile(path, bytes);
  try {
    const answer = check.ccall('kv_file_fault', 'number', ['string'], [path]);
    const fault = check.UTF8ToString(answer);
    check._free(answer);
    return fault;
  } finally {
    check.FS.unlink(path);
  }
}
page.fileFault = fileFault;

// One listing at a time, and at most one waiting behind it: a burst of store changes (a seeding,
// another tab's saves) lists the files once more, not once per change.
let listing = Promise.resolve();
let listingWaits = false;
export function listFiles() {
  if (listingWaits) return listing;
  listingWaits = true;
  listing = listing.then(() => {
    listingWaits = false;
    return showFiles();
  }).catch((error) => console.error(error));
  return listing;
}

async function showFiles() {
  if (!page.store || panel.hidden) return;
  const files = await page.store.list();
  const body = document.querySelector('#file-list tbody');
  body.replaceChildren();
  for (const file of files) {
    const row = body.insertRow();
    row.dataset.name = file.name;
    row.insertCell().textContent = file.name;
    row.insertCell().textContent = String(file.size);
    const fault = await fileFault(file.name, await page.store.read(file.name));
    const state = row.insertCell();
    if (fault) {
      row.dataset.damaged = 'true';
      const more = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = 'details';
      more.append(summary, fault);
      state.append('damaged: ' + unreadable(file.name) + ' ', more);
    }
    const actions = row.insertCell();
    actions.append(button('Download', () => download(file.name)));
    if (page.bundled.includes(file.name)) {
      actions.append(' ', button('Restore the bundled file', () => restoreBundled(file.name)));
    }
    if (files.some((other) => isBackupOf(file.name, other.name))) {
      actions.append(' ', button('Restore the previous version', () => restorePrevious(file.name)));
    }
    actions.append(' ', button('Delete', () => deleteFile(file.name)));
  }
}

// Uploads each file in turn; one that would replace a stored file with other bytes is stored
// only when the player says so (an empty stored file is replaced without a question).
async function upload(files) {
  const parts = [];
  const taken = [];
  const say = (text, detail = '') => {
    parts.push({text, detail});
    showStatus(parts);
  };
  for (const file of files) {
    if (!plainName.test(file.name)) {
      say(file.name + ': not taken, a file name is letters, digits, ".", "_" and "-".');
      continue;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const fault = await fileFault(file.name, bytes);
    if (fault) {
      say(file.name + ' is not taken: ' + unreadable(file.name) + '.', file.name + ': ' + fault + '.');
      continue;
    }
    try {
      const nonEmpty = async (stored) => stored !== null && stored.size > 0;
      const outcome = await storeAsking(file.name, bytes, nonEmpty, (stored) =>
        `${file.name} is already stored (${described(stored)}). Replace it with the uploaded file ` +
        `(${bytes.length} bytes)? The stored one is then lost.`);
      if (outcome === 'kept') {
        say(file.name + ': the stored file is kept.');
      } else {
        taken.push(file.name + (outcome === 'same' ? ' (the same as the stored file)' : ''));
      }
    } catch (error) {
      say(file.name + ' could not be stored in this browser.', file.name + ': ' + error);
    }
  }
  if (taken.length > 0) say('Uploaded: ' + taken.join(', ') + '.');
}

// While the panel is open the player works in it, and the game's time stands still as while the
// page is hidden, until the player goes back to the game: the focus on the play surface (a click
// on the screen, F6) or a touch on it (the touch pad). Leaving the game again, for the panel or
// any other control, holds it again.
let atGame = false;
function holdTheGame() {
  coverProgram('files-panel', !panel.hidden && !atGame);
}
document.addEventListener('focusin', (event) => {
  atGame = surface.contains(event.target);
  holdTheGame();
});
surface.addEventListener('pointerdown', () => {
  atGame = true;
  holdTheGame();
}, true);

// Opens the panel, or closes it when it is open. Opened from the keyboard, the panel takes the
// focus, so that Tab goes on among its controls; closed with a pointer, it hands the keys back to
// the program.
export function toggle(fromKeyboard) {
  panel.hidden = !panel.hidden;
  document.getElementById('files-button').setAttribute('aria-expanded', String(!panel.hidden));
  atGame = false;
  holdTheGame();
  listFiles();
  if (panel.hidden) {
    if (!fromKeyboard) keysToProgram();
    return;
  }
  panel.scrollIntoView();
  if (fromKeyboard) panel.focus();
}

document.getElementById('upload').addEventListener('change', (event) => {
  clearStatus();
  upload(Array.from(event.target.files)).finally(() => { event.target.value = ''; });
});

onStoreChange(() => listFiles());
