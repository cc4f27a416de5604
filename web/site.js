// The page around one program of the web edition: starts the program with the options of the
// page's query (or says what is wrong with it), keeps the play directory in the browser (IndexedDB,
// through store.js), fits the canvas to the window (screen_fit.js), keeps the keys with the
// program, offers the Files panel, and says when the program has ended. The bundled files come
// from bundle.js.
'use strict';

(function () {
  const program = document.body.dataset.program;
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const playDirectory = '/play';
  // A file name that the Files panel takes: a plain name in the play directory.
  const plainName = /^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/;

  // What the page knows, for its own use and for tests.
  const page = {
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
  };
  window.kvaplinPage = page;

  // The game's "Responsive keys" switch, kept in this browser: on, the game starts with
  // --responsive-keys.
  const responsiveKeysItem = 'kvaplin.responsiveKeys';
  function responsiveKeysOn() {
    try {
      return localStorage.getItem(responsiveKeysItem) === '1';
    } catch (error) {
      return false;
    }
  }
  function setResponsiveKeys(on) {
    try {
      // The player's choice, which the touch pad's default (touch_pad.js) leaves alone.
      localStorage.setItem(responsiveKeysItem + '.chosen', '1');
      if (on) {
        localStorage.setItem(responsiveKeysItem, '1');
      } else {
        localStorage.removeItem(responsiveKeysItem);
      }
    } catch (error) {
      console.error(program + ': the switch could not be kept in this browser: ' + error);
    }
  }
  page.responsiveKeys = program === 'kvaplin' && responsiveKeysOn();

  // The query as the program's command line: ?level=N, ?continue=1, ?sound=1, ?file=NAME; the
  // switch above.
  function programArguments() {
    const args = [];
    if (page.responsiveKeys) args.push('--responsive-keys');
    if (program === 'kvaplin' && query.get('continue') === '1') args.push('--continue');
    if (query.has('level') && (program === 'kvaplin' || program === 'kvedit')) args.push('--level', query.get('level'));
    if (program === 'kvaplin' && query.has('sound')) args.push(query.get('sound') === '1' ? '--sound' : '--no-sound');
    if (program === 'obredit' && query.has('file')) args.push('--', query.get('file'));
    return args;
  }

  // What is wrong with the page's query, in the page's words, or '' when the program can take it.
  function queryProblem() {
    if (query.has('level') && (program === 'kvaplin' || program === 'kvedit')) {
      const level = query.get('level');
      if (!/^[0-9]{1,2}$/.test(level) || Number(level) < 1) {
        return `There is no level '${level}'; levels are 1 to 99.`;
      }
    }
    if (program === 'kvaplin' && query.has('sound') && !['0', '1'].includes(query.get('sound'))) {
      return `The sound is on with ?sound=1 and off with ?sound=0; '${query.get('sound')}' is neither.`;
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
    if (link) {
      anchor.href = link.href;
      anchor.textContent = link.text;
    } else {
      anchor.remove();
    }
    box.hidden = false;
    console.error(program + ': ' + text);
  }

  function setStatus(text) {
    document.getElementById('files-status').textContent = text;
  }

  // The play directory: kept in IndexedDB file by file (store.js); the program sees it in its
  // in-memory file system, where each file is fetched from the store as it is opened.
  let store = null;

  // Runs `operation` (of the store) after those before it, so that a test or a reload can wait
  // for every store to finish; answers what the operation answers.
  function storing(operation) {
    const result = page.storing.then(operation);
    page.storing = result.then(() => {}, (error) => {
      console.error(program + ': the play directory could not be stored in the browser: ' + error);
      setStatus('Could not store the files in the browser.');
    });
    return result;
  }

  async function fetchBundled(name) {
    const bytes = (await window.kvaplinBundle()).get(name);
    if (!bytes) throw new Error(name + ' is not a bundled file');
    return bytes.slice();
  }

  // Without a store (a browser that keeps nothing for the page) the programs read the bundled
  // files, and a save fails with the file error instead of vanishing at the reload.
  async function playWithoutStore(error) {
    console.error(program + ': this browser keeps no files for the page: ' + error);
    setStatus('This browser keeps no files for this page, so nothing can be saved.');
    for (const name of page.bundled) FS.writeFile(playDirectory + '/' + name, await fetchBundled(name));
    return {
      beforeOpen: async (path) => (KvaplinStore.absolutePath(path, FS.cwd()).startsWith(playDirectory + '/')
        ? KvaplinStore.answer.ok : KvaplinStore.answer.outsidePlayDirectory),
      afterClose: async () => KvaplinStore.answer.storeFailed,
    };
  }

  async function openStore() {
    try {
      page.bundled = Array.from((await window.kvaplinBundle()).keys());
    } catch (error) {
      console.error(program + ': the bundled files could not be read: ' + error);
      page.bundled = [];
    }
    try {
      store = await KvaplinStore.open();
    } catch (error) {
      return playWithoutStore(error);
    }
    page.store = store;
    if (window.KvaplinShare) KvaplinShare.storeOpened(store);
    store.onChange(() => listFiles());
    try {
      // Every bundled file that the store lacks or holds empty.
      await store.seed(page.bundled, fetchBundled);
    } catch (error) {
      console.error(program + ': the bundled files could not be copied: ' + error);
    }
    if (window.KvaplinShare) await KvaplinShare.beforeProgram(FS, store, playDirectory, Module.arguments);
    const files = KvaplinStore.programFiles(store, FS, playDirectory);
    return {
      beforeOpen: (path) => files.beforeOpen(path),
      afterClose: (path) => storing(async () => {
        const answer = await files.afterClose(path);
        if (answer === KvaplinStore.answer.ok) {
          page.stored++;
          if (window.KvaplinShare) KvaplinShare.programSaved(path);
        }
        return answer;
      }),
    };
  }

  // The highest level the game has reached in the play directory (its file postup.txt), or null.
  async function levelReached() {
    try {
      const bytes = store ? await store.read('postup.txt') : null;
      const text = bytes ? new TextDecoder().decode(bytes) : '';
      if (!/^[0-9]{1,2}\n?$/.test(text)) return null;
      const level = parseInt(text, 10);
      return level >= 1 && level <= 99 ? level : null;
    } catch (error) {
      return null;
    }
  }

  // "Continue at level N" in the link `id`, shown when the game has reached a level after the first.
  async function offerToContinue(id) {
    const link = document.getElementById(id);
    const level = program === 'kvaplin' ? await levelReached() : null;
    page.levelReached = level;
    link.hidden = level === null || level < 2;
    if (link.hidden) return;
    const continued = new URLSearchParams(query);
    continued.delete('level');
    continued.set('continue', '1');
    link.href = 'kvaplin.html?' + continued.toString();
    link.textContent = 'Continue at level ' + level;
  }

  function openPlayDirectory() {
    Module.addRunDependency('play-directory');
    FS.mkdir(playDirectory);
    FS.chdir(playDirectory);
    // A share link plays in a scratch copy of the play directory instead (share.js).
    const opening = window.KvaplinShare && KvaplinShare.takesPlayDirectory()
      ? KvaplinShare.playDirectory(FS, playDirectory, Module.arguments, fetchBundled)
      : openStore();
    opening.then((files) => {
      Module.playFiles = files;
      Module.removeRunDependency('play-directory');
      offerToContinue('continue');
    });
  }

  // The Files panel.
  async function download(name) {
    const bytes = await store.read(name);
    if (!bytes) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The question before a stored file is replaced, in the page's own dialog: answers true only
  // for "Replace"; Esc, or the dialog closed any other way, keeps the stored file. Questions come
  // one at a time, and afterwards the keys go back to the program.
  const replaceQuestion = document.getElementById('replace-question');
  page.questions = [];  // the text of every question asked
  let questions = Promise.resolve();
  function askToReplace(text) {
    const asked = questions.then(() => new Promise((resolve) => {
      page.questions.push(text);
      replaceQuestion.querySelector('p').textContent = text;
      replaceQuestion.returnValue = '';
      replaceQuestion.addEventListener('close', () => {
        resolve(replaceQuestion.returnValue === 'replace');
        setTimeout(keysToProgram, 0);
      }, {once: true});
      replaceQuestion.showModal();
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
      const stored = await store.entry(name);
      if (stored && sameBytes(stored.bytes, bytes)) return 'same';
      if (await mustAsk(stored) && !(await askToReplace(question(stored)))) return 'kept';
      if (await storing(() => store.writeIf(name, bytes, (now) => sameEntry(now, stored)))) return 'stored';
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
      setStatus(name + ': the bundled file could not be put back.');
    }
  }

  function button(text, action) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.addEventListener('click', action);
    return element;
  }

  // The programs' own readers, in a small module loaded when a file is first checked.
  let checker = null;
  function fileChecker() {
    if (!checker) {
      checker = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'file_check.js';
        script.onload = () => kvaplinFileCheck({noInitialRun: true, printErr: (line) => console.error(line)})
          .then(resolve, reject);
        script.onerror = () => reject(new Error('file_check.js could not be loaded'));
        document.head.appendChild(script);
      });
    }
    return checker;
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

  let listing = Promise.resolve();
  function listFiles() {
    listing = listing.then(showFiles).catch((error) => console.error(error));
    return listing;
  }

  async function showFiles() {
    if (!store || document.getElementById('files').hidden) return;
    const files = await store.list();
    const body = document.querySelector('#file-list tbody');
    body.replaceChildren();
    for (const file of files) {
      const row = body.insertRow();
      row.dataset.name = file.name;
      row.insertCell().textContent = file.name;
      row.insertCell().textContent = String(file.size);
      const fault = await fileFault(file.name, await store.read(file.name));
      const state = row.insertCell();
      if (fault) {
        row.dataset.damaged = 'true';
        state.textContent = 'damaged: ' + fault;
      }
      const actions = row.insertCell();
      actions.append(button('Download', () => download(file.name)));
      if (page.bundled.includes(file.name)) {
        actions.append(' ', button('Restore the bundled file', () => restoreBundled(file.name)));
      }
    }
  }

  // Uploads each file in turn; one that would replace a stored file with other bytes is stored
  // only when the player says so (an empty stored file is replaced without a question).
  async function upload(files) {
    const lines = [];
    const taken = [];
    const say = (line) => {
      lines.push(line);
      setStatus(lines.join(' '));
    };
    for (const file of files) {
      if (!plainName.test(file.name)) {
        say(file.name + ': not taken, a file name is letters, digits, ".", "_" and "-".');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const fault = await fileFault(file.name, bytes);
      if (fault) {
        say(file.name + ' is not taken: ' + fault + '.');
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
        say(file.name + ' could not be stored in this browser.');
      }
    }
    if (taken.length > 0) say('Uploaded: ' + taken.join(', ') + '.');
  }

  document.getElementById('files-button').addEventListener('click', (event) => {
    const panel = document.getElementById('files');
    panel.hidden = !panel.hidden;
    event.currentTarget.setAttribute('aria-expanded', String(!panel.hidden));
    listFiles();
    if (!panel.hidden) panel.scrollIntoView();
  });
  document.getElementById('upload').addEventListener('change', (event) => {
    upload(Array.from(event.target.files)).finally(() => { event.target.value = ''; });
  });

  // The canvas fitted to the space it has (screen_fit.js).
  const fit = () => window.kvaplinScreen.fit();
  document.addEventListener('fullscreenchange', () => {
    fit();
    canvas.focus();
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // The keys belong to the program: after a page control has done its work they go back to the
  // canvas, a click on the stage gives it the keys, and while it has lost them the page says so.
  function keysToProgram() {
    const asking = !document.getElementById('restart-question').hidden || replaceQuestion.open;
    if (!page.ended && page.refused === '' && !asking) canvas.focus({preventScroll: true});
  }
  stage.addEventListener('click', keysToProgram);
  // (The Files panel's buttons come and go with its list: the panel hears their clicks.)
  for (const area of document.querySelectorAll('header, #files')) {
    area.addEventListener('click', (event) => {
      const control = event.target.closest('button, input');
      if (control && control.id !== 'upload') setTimeout(keysToProgram, 0);
    });
    area.addEventListener('change', () => setTimeout(keysToProgram, 0));
  }
  // The file chooser gives the page back its focus when it closes, chosen or not.
  document.getElementById('upload').addEventListener('cancel', () => setTimeout(keysToProgram, 0));
  const focusHint = document.getElementById('focus-hint');
  const showFocusHint = () => {
    focusHint.hidden = document.activeElement === canvas || page.ended || page.refused !== '';
  };
  canvas.addEventListener('focus', showFocusHint);
  canvas.addEventListener('blur', showFocusHint);
  // Keys that the program plays with never scroll the page, wherever the focus is but in a field.
  const playKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'PageUp', 'PageDown',
                            'Home', 'End']);
  document.addEventListener('keydown', (event) => {
    const target = event.target;
    const field = target instanceof HTMLInputElement || target instanceof HTMLButtonElement ||
      target instanceof HTMLAnchorElement || target instanceof HTMLTextAreaElement;
    if (target !== canvas && !field && playKeys.has(event.key)) event.preventDefault();
  });

  // The sound switch of the game: the page starts the game again with it.
  const soundSwitch = document.getElementById('sound');
  if (program === 'kvaplin') {
    document.getElementById('sound-switch').hidden = false;
    soundSwitch.checked = query.get('sound') === '1';
    soundSwitch.addEventListener('change', () => {
      askBeforeRestart(soundSwitch.checked ? 'Sound on' : 'Sound off', () => {
        if (soundSwitch.checked) {
          query.set('sound', '1');
        } else {
          query.delete('sound');
        }
        page.storing.then(() => { location.search = query.toString(); });
      }, () => { soundSwitch.checked = !soundSwitch.checked; });
    });
  }

  // The responsive keys switch: the page starts the game again with it.
  const responsiveKeysSwitch = document.getElementById('responsive-keys');
  if (program === 'kvaplin') {
    document.getElementById('responsive-keys-switch').hidden = false;
    responsiveKeysSwitch.checked = page.responsiveKeys;
    responsiveKeysSwitch.addEventListener('change', () => {
      askBeforeRestart(responsiveKeysSwitch.checked ? 'Responsive keys on' : 'Responsive keys off', () => {
        setResponsiveKeys(responsiveKeysSwitch.checked);
        restart();
      }, () => { responsiveKeysSwitch.checked = !responsiveKeysSwitch.checked; });
    });
  }

  // A switch that the game takes only at its start: started again at once while nothing has
  // been played, else only when the player says so (the game in progress would be lost).
  function askBeforeRestart(what, restartWith, keepAsItWas) {
    if (page.ended || page.keysPressed === 0) {
      restartWith();
      return;
    }
    const question = document.getElementById('restart-question');
    question.querySelector('p').textContent =
      what + ' takes effect when the game starts again; the game in progress is then lost.';
    question.hidden = false;
    const answer = (yes) => {
      question.hidden = true;
      question.querySelector('#restart-yes').onclick = null;
      question.querySelector('#restart-no').onclick = null;
      if (yes) {
        restartWith();
      } else {
        keepAsItWas();
        keysToProgram();
      }
    };
    question.querySelector('#restart-yes').onclick = () => answer(true);
    question.querySelector('#restart-no').onclick = () => answer(false);
    question.querySelector('#restart-no').focus();
  }
  canvas.addEventListener('keydown', () => { page.keysPressed++; });

  function restart() {
    page.storing.then(() => location.reload());
  }
  document.getElementById('restart').addEventListener('click', restart);
  // The key that ended the program reaches the page after the program has ended: only a later
  // Enter starts it again (but not the Enter that answers a question).
  document.addEventListener('keydown', (event) => {
    if (page.ended && event.key === 'Enter' && event.timeStamp > page.endedAt && !replaceQuestion.open) {
      event.preventDefault();
      restart();
    }
  });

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
    if (window.KvaplinShare) KvaplinShare.programEnded(FS, playDirectory);
    showFocusHint();
    fit();
    document.getElementById('restart').focus({preventScroll: true});
    document.getElementById('ended').scrollIntoView({block: 'nearest'});
    listFiles();
  }

  const module = {
    canvas,
    arguments: programArguments(),
    sound: program === 'kvaplin' && query.get('sound') === '1',
    preRun: [openPlayDirectory],
    print: (line) => console.log(line),
    printErr: (line) => {
      page.lastError = line;
      if (page.errorLines.length < 100) page.errorLines.push(line);
      console.error(line);
    },
    onFrameShown: () => {
      if (page.frameTimes.length === 0) document.getElementById('loading').hidden = true;
      if (page.frameTimes.length < 1000) page.frameTimes.push(performance.now());
      window.kvaplinScreen.frameShown();
    },
    toggleFullscreen,
    onExit: programEnded,
    onAbort: (what) => {
      page.lastError = program + ': ' + what;
      programEnded(1);
    },
  };

  fit();
  showFocusHint();
  if (location.protocol === 'file:') {
    refuseToStart('This page runs only when a web server serves its folder: browsers do not let a page ' +
      'opened as a file load its program. In the folder, run "python3 -m http.server 8000" and open ' +
      'http://localhost:8000/' + location.pathname.split('/').pop() +
      ' (or run "bash scripts/web" in the project).');
    return;
  }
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
})();
