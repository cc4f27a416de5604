// The page around one program of the web edition, its first module: starts the program with the
// options of the page's query (or says what is wrong with it) and says when it has ended. The
// other concerns are modules of their own, imported here: the shared state (page.js), the play
// directory (program_files.js over store.js and bundle.js), the switches, the keys (focus.js), full
// screen, the screen's fit, the play surface and share codes; the touch pad and the offline site
// after the first frame, the Files panel when it first opens.
import {hooks, page, program, query, canvas, plainName, playDirectory, reloadWhenStored} from './page.js';
import {openPlayDirectory, offerToContinue} from './program_files.js';
import {languages} from './switches.js';
import {showFocusHint} from './focus.js';
import {toggleFullscreen} from './full_screen.js';
import {screen} from './screen_fit.js';
import {loadTouchPad} from './stage.js';
import {screenTextChanged} from './screen_text.js';
import * as share from './share.js';
import {highestLevel} from './file_checker.js';

// The query as the program's command line: ?level=N, ?continue=1, ?sound=1, ?file=NAME, ?lang=CODE;
// the sound, classic keys and language switches.
function programArguments() {
  const args = [];
  if (page.classicKeys) args.push('--classic-keys');
  if (page.language) args.push('--language', page.language);
  if (program === 'kvaplin' && query.get('continue') === '1') args.push('--continue');
  if (query.has('level') && (program === 'kvaplin' || program === 'kvedit')) args.push('--level', query.get('level'));
  if (page.sound || (program === 'kvaplin' && query.has('sound'))) args.push(page.sound ? '--sound' : '--no-sound');
  if (program === 'obredit' && query.has('file')) args.push('--', query.get('file'));
  return args;
}

// What is wrong with the page's query, in the page's words, or '' when the program can take it.
function queryProblem() {
  if (query.has('level') && (program === 'kvaplin' || program === 'kvedit')) {
    const level = query.get('level');
    if (!/^[0-9]{1,2}$/.test(level) || Number(level) < 1 || Number(level) > highestLevel) {
      return `There is no level '${level}'; levels are 1 to ${highestLevel}.`;
    }
  }
  if (program === 'kvaplin' && query.has('sound') && !['0', '1'].includes(query.get('sound'))) {
    return `The sound is on with ?sound=1 and off with ?sound=0; '${query.get('sound')}' is neither.`;
  }
  if (query.has('lang') && !languages.includes(query.get('lang'))) {
    return `There is no language '${query.get('lang')}'; the languages are ${languages.join(', ')}.`;
  }
  if (program === 'obredit' && query.has('file') && !plainName.test(query.get('file'))) {
    return `'${query.get('file')}' is not the name of a picture in the play directory: a name is letters, ` +
      'digits, ".", "_" and "-", with no folder.';
  }
  return '';
}

// Says what keeps the program from starting, with a link to the page without its query.
function refuseToStart(text, link) {
  page.refused = text;
  document.getElementById('loading').hidden = true;
  const box = document.getElementById('refused');
  box.querySelector('p').textContent = text;
  const anchor = box.querySelector('a');
  anchor.href = link.href;
  anchor.textContent = link.text;
  box.hidden = false;
  console.error(program + ': ' + text);
}

function programEnded(status) {
  page.ended = true;
  page.endedAt = performance.now();
  page.exitStatus = status;
  // A fatal error's report is one line; a refused query's first line says what is wrong.
  let text = program + ' has ended.';
  if (status !== 0 && page.errorLines.length > 0) text = page.errorLines[0];
  document.getElementById('loading').hidden = true;
  document.getElementById('ended-text').textContent = text;
  page.offered = page.storing.then(() => offerToContinue('ended-continue'));
  // A level asked for that is not there: the way back to the start.
  document.getElementById('ended-first-level').hidden = !(program === 'kvaplin' && status === 2);
  document.getElementById('ended').hidden = false;
  share.programEnded(module.FS, playDirectory);
  showFocusHint();
  screen.fit();
  document.getElementById('restart').focus({preventScroll: true});
  document.getElementById('ended').scrollIntoView({block: 'nearest'});
  filesPanel?.then((panel) => panel.listFiles());
  afterFirstFrame();
}

// What the menu does not need comes after the program's first frame (or its end): the touch pad,
// and the site kept for visits without the server (offline.js; kvaplin.offline.kept resolves with
// whether it is).
let keptOffline;
hooks.offline = {kept: new Promise((resolve) => { keptOffline = resolve; })};
let started = false;
function afterFirstFrame() {
  if (started) return;
  started = true;
  loadTouchPad().catch(() => {});
  import('./offline.js').then((offline) => offline.keep(), () => false).then(keptOffline);
}

// A newer build's worker taking over a page that a kept build runs: the page says so, with a
// button that loads the new build.
if (navigator.serviceWorker && navigator.serviceWorker.controller) {
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    document.getElementById('new-version').hidden = false;
  }, {once: true});
}
document.getElementById('reload').addEventListener('click', reloadWhenStored);

// The Files panel, loaded when it first opens.
let filesPanel = null;
document.getElementById('files-button').addEventListener('click', (event) => {
  const fromKeyboard = event.detail === 0;
  filesPanel ??= import('./files_panel.js');
  filesPanel.then((panel) => panel.toggle(fromKeyboard),
                  (error) => console.error('The Files panel could not be loaded: ' + error));
});

// What the program's script takes from the page (its Module; the web host's side reads canvas,
// sound, onFrameShown, toggleFullscreen, onNotice and playFiles).
const module = {
  canvas,
  arguments: programArguments(),
  sound: page.sound,
  preRun: [() => openPlayDirectory(module)],
  print: (line) => console.log(line),
  printErr: (line) => {
    page.lastError = line;
    if (page.errorLines.length < 100) page.errorLines.push(line);
    console.error(line);
  },
  onFrameShown: () => {
    if (page.frameTimes.length === 0) {
      document.getElementById('loading').hidden = true;
      afterFirstFrame();
    }
    if (page.frameTimes.length < 1000) page.frameTimes.push(performance.now());
    screen.frameShown();
  },
  toggleFullscreen,
  onScreenText: screenTextChanged,
  onNotice: (text) => {
    page.notices.push(text);
    const line = document.getElementById('notice');
    line.textContent = text;
    line.hidden = false;
  },
  onExit: programEnded,
  onAbort: (what) => {
    page.lastError = program + ': ' + what;
    programEnded(1);
  },
};

function start() {
  const problem = queryProblem();
  if (problem) {
    const what = program === 'kvaplin' ? 'the game' : program;
    refuseToStart(problem, {href: location.pathname.split('/').pop() || 'index.html',
                            text: 'Open ' + what + ' without "' + location.search + '"'});
    return;
  }
  window.Module = module;
  canvas.focus();
  const script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = () => {
    document.getElementById('loading').textContent = program + '.js could not be loaded: reload the page.';
  };
  document.body.appendChild(script);
}

screen.fit();
showFocusHint();
start();
