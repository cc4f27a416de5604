// The page around one program of the web edition: starts the program with the options of the
// page's query, keeps the play directory in the browser (IndexedDB, through store.js), fits the
// canvas to the window (screen_fit.js), offers the Files panel, and says when the program has
// ended. The bundled files come from bundle.js.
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

  // The query as the program's command line: ?level=N, ?sound=1, ?file=NAME; the switch above.
  function programArguments() {
    const args = [];
    if (page.responsiveKeys) args.push('--responsive-keys');
    if (query.has('level') && (program === 'kvaplin' || program === 'kvedit')) args.push('--level', query.get('level'));
    if (program === 'kvaplin' && query.has('sound')) args.push(query.get('sound') === '1' ? '--sound' : '--no-sound');
    if (program === 'obredit' && query.has('file')) args.push('--', query.get('file'));
    return args;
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
    store.onChange(() => listFiles());
    try {
      // Every bundled file that the store lacks or holds empty.
      await store.seed(page.bundled, fetchBundled);
    } catch (error) {
      console.error(program + ': the bundled files could not be copied: ' + error);
    }
    const files = KvaplinStore.programFiles(store, FS, playDirectory);
    return {
      beforeOpen: (path) => files.beforeOpen(path),
      afterClose: (path) => storing(async () => {
        const answer = await files.afterClose(path);
        if (answer === KvaplinStore.answer.ok) page.stored++;
        return answer;
      }),
    };
  }

  function openPlayDirectory() {
    Module.addRunDependency('play-directory');
    FS.mkdir(playDirectory);
    FS.chdir(playDirectory);
    openStore().then((files) => {
      Module.playFiles = files;
      Module.removeRunDependency('play-directory');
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

  async function restoreBundled(name) {
    try {
      const bytes = await fetchBundled(name);
      await storing(() => store.write(name, bytes));
      setStatus(name + ': the bundled file is back.');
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

  async function upload(files) {
    const taken = [];
    for (const file of files) {
      if (!plainName.test(file.name)) {
        setStatus(file.name + ': not taken, a file name is letters, digits, ".", "_" and "-".');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const fault = await fileFault(file.name, bytes);
      if (fault) {
        setStatus(file.name + ' is not taken: ' + fault + '.');
        continue;
      }
      try {
        await storing(() => store.write(file.name, bytes));
        taken.push(file.name);
      } catch (error) {
        setStatus(file.name + ' could not be stored in this browser.');
      }
    }
    if (taken.length > 0) setStatus('Uploaded: ' + taken.join(', '));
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
  stage.addEventListener('click', () => canvas.focus());

  // The sound switch of the game: the page starts the game again with it.
  const soundSwitch = document.getElementById('sound');
  if (program === 'kvaplin') {
    document.getElementById('sound-switch').hidden = false;
    soundSwitch.checked = query.get('sound') === '1';
    soundSwitch.addEventListener('change', () => {
      if (soundSwitch.checked) {
        query.set('sound', '1');
      } else {
        query.delete('sound');
      }
      page.storing.then(() => { location.search = query.toString(); });
    });
  }

  // The responsive keys switch: the page starts the game again with it.
  const responsiveKeysSwitch = document.getElementById('responsive-keys');
  if (program === 'kvaplin') {
    document.getElementById('responsive-keys-switch').hidden = false;
    responsiveKeysSwitch.checked = page.responsiveKeys;
    responsiveKeysSwitch.addEventListener('change', () => {
      setResponsiveKeys(responsiveKeysSwitch.checked);
      restart();
    });
  }

  function restart() {
    page.storing.then(() => location.reload());
  }
  document.getElementById('restart').addEventListener('click', restart);
  // The key that ended the program reaches the page after the program has ended: only a later
  // Enter starts it again.
  document.addEventListener('keydown', (event) => {
    if (page.ended && event.key === 'Enter' && event.timeStamp > page.endedAt) {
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
    document.getElementById('ended-text').textContent = text;
    document.getElementById('ended').hidden = false;
    document.getElementById('restart').focus();
    listFiles();
  }

  window.Module = {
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
  canvas.focus();
  const script = document.createElement('script');
  script.src = program + '.js';
  document.body.appendChild(script);
})();
