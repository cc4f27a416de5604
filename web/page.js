// What every module of the page shares: the program the page runs, its query, the elements the
// program lives in, and the page's state. Everything the tests look at hangs under one object,
// window.kvaplin: .page (the state below) and what the other modules add there (.screen, .pad,
// .share, .offline, .qrCode).

export const program = document.body.dataset.program;
export const query = new URLSearchParams(location.search);
export const canvas = document.getElementById('screen');
export const stage = document.getElementById('stage');
// The play surface: the stage and the touch pad, which full screen shows together.
export const surface = document.getElementById('surface');
export const playDirectory = '/play';
// A file name that the pages take: a plain name in the play directory.
export const plainName = /^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/;

// What the page knows, for its own use and for tests.
export const page = {
  program,
  frameTimes: [],     // performance.now() of each frame shown, the first 1000
  ended: false,
  endedAt: 0,
  exitStatus: null,
  lastError: '',      // the last line on standard error
  errorLines: [],     // every line on standard error, the first 100
  bundled: [],
  store: null,        // the play directory's store (store.js), once open
  storing: Promise.resolve(),
  stored: 0,          // how many files a program wrote were stored
  refused: '',        // why the program was not started (a bad query, a page opened as a file)
  keysPressed: 0,     // key presses that reached the program
  classicKeys: false,
  language: '',       // the code of the language the program shows, '' for its default
  levelReached: null,
  screenText: '',     // the text the program's screen shows, its rows as lines
  questions: [],      // the text of every question the Files panel asked
  notices: [],        // every notice the program showed beside its screen (an editor's "saved ...")
};

export const hooks = {page};
window.kvaplin = hooks;

// The status line of the Files panel.
export function setStatus(text) {
  document.getElementById('files-status').textContent = text;
}

// Runs `operation` (of the store) after those before it, so that a test or a reload can wait
// for every store to finish; answers what the operation answers.
export function storing(operation) {
  const result = page.storing.then(operation);
  page.storing = result.then(() => {}, (error) => {
    console.error(program + ': the play directory could not be stored in the browser: ' + error);
    setStatus('Could not store the files in the browser.');
  });
  return result;
}

// Loads the page again once every store operation begun has finished, so that nothing the program
// wrote is lost to the reload.
export function reloadWhenStored() {
  page.storing.then(() => location.reload());
}

// The page's panels that cover the program (the Files panel, a question): while one does, the
// program's time stands still, as while the page is hidden.
const covering = new Set();
export function coverProgram(panel, covers) {
  if (covers) {
    covering.add(panel);
  } else {
    covering.delete(panel);
  }
  if (!window.Module) return;
  window.Module.covered = covering.size > 0;
  document.dispatchEvent(new Event('kvaplincovered'));
}
