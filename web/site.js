// The page around one program of the web edition: starts the program with the options of the
// page's query, keeps the play directory in the browser (IndexedDB), scales the canvas by whole
// factors, offers the Files panel, and says when the program has ended.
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
    storing: Promise.resolve(),
    stored: 0,          // how many times the play directory was stored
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

  function setStatus(text) {
    document.getElementById('files-status').textContent = text;
  }

  // Stores the play directory in IndexedDB, one store after the other.
  function store() {
    page.storing = page.storing.then(() => new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (error) {
          console.error(program + ': the play directory could not be stored in the browser: ' + error);
          setStatus('Could not store the files in the browser.');
        } else {
          page.stored++;
        }
        resolve();
      });
    }));
    page.storing.then(listFiles);
    return page.storing;
  }

  function fileSize(path) {
    try {
      return FS.stat(path).size;
    } catch (error) {
      return -1;
    }
  }

  async function fetchBundled(name) {
    const response = await fetch('content/' + encodeURIComponent(name));
    if (!response.ok) throw new Error('content/' + name + ': ' + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  // Copies every bundled file that the play directory lacks or holds empty.
  async function seed() {
    const response = await fetch('content/files.json');
    page.bundled = response.ok ? await response.json() : [];
    for (const name of page.bundled) {
      const path = playDirectory + '/' + name;
      if (fileSize(path) > 0) continue;
      FS.writeFile(path, await fetchBundled(name));
    }
  }

  // A file the program wrote is stored when the program closes it, and when it renames a file
  // into place (the game's postup.txt).
  function storeOnClose() {
    const write = FS.write;
    const close = FS.close;
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (String(to).startsWith(playDirectory + '/') || !String(to).startsWith('/')) store();
      return result;
    };
    FS.write = function (stream) {
      stream.kvaplinWritten = true;
      return write.apply(this, arguments);
    };
    FS.close = function (stream) {
      const written = stream.kvaplinWritten && stream.path && stream.path.startsWith(playDirectory + '/');
      const result = close.apply(this, arguments);
      if (written) store();
      return result;
    };
  }

  // The highest level the game has reached in the play directory (its file postup.txt), or null.
  function levelReached() {
    try {
      const text = new TextDecoder().decode(FS.readFile(playDirectory + '/postup.txt'));
      if (!/^[0-9]{1,2}\n?$/.test(text)) return null;
      const level = parseInt(text, 10);
      return level >= 1 && level <= 99 ? level : null;
    } catch (error) {
      return null;
    }
  }

  // "Continue at level N" in the link `id`, shown when the game has reached a level.
  function offerToContinue(id) {
    const link = document.getElementById(id);
    const level = program === 'kvaplin' ? levelReached() : null;
    page.levelReached = level;
    link.hidden = level === null;
    if (level === null) return;
    const continued = new URLSearchParams(query);
    continued.delete('level');
    continued.set('continue', '1');
    link.href = 'kvaplin.html?' + continued.toString();
    link.textContent = 'Continue at level ' + level;
  }

  function openPlayDirectory() {
    Module.addRunDependency('play-directory');
    FS.mkdir(playDirectory);
    FS.mount(FS.filesystems.IDBFS, {}, playDirectory);
    FS.syncfs(true, async (error) => {
      if (error) console.error(program + ': the stored files could not be read: ' + error);
      try {
        await seed();
      } catch (seedError) {
        console.error(program + ': the bundled files could not be copied: ' + seedError);
      }
      FS.chdir(playDirectory);
      offerToContinue('continue');
      storeOnClose();
      await store();
      Module.removeRunDependency('play-directory');
    });
  }

  // The Files panel.
  function download(name) {
    const bytes = FS.readFile(playDirectory + '/' + name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  async function restoreBundled(name) {
    FS.writeFile(playDirectory + '/' + name, await fetchBundled(name));
    await store();
    setStatus(name + ': the bundled file is back.');
  }

  function button(text, action) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.addEventListener('click', action);
    return element;
  }

  function listFiles() {
    if (typeof FS === 'undefined' || document.getElementById('files').hidden) return;
    const body = document.querySelector('#file-list tbody');
    body.replaceChildren();
    let names = [];
    try {
      names = FS.readdir(playDirectory).filter((name) => FS.isFile(FS.stat(playDirectory + '/' + name).mode));
    } catch (error) {
      return;
    }
    names.sort();
    for (const name of names) {
      const row = body.insertRow();
      row.dataset.name = name;
      row.insertCell().textContent = name;
      row.insertCell().textContent = String(fileSize(playDirectory + '/' + name));
      const actions = row.insertCell();
      actions.append(button('Download', () => download(name)));
      if (page.bundled.includes(name)) {
        actions.append(' ', button('Restore the bundled file', () => restoreBundled(name)));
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
      FS.writeFile(playDirectory + '/' + file.name, new Uint8Array(await file.arrayBuffer()));
      taken.push(file.name);
    }
    if (taken.length > 0) {
      await store();
      setStatus('Uploaded: ' + taken.join(', '));
    }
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

  // The canvas at the largest whole scale (in device pixels) that fits, letterboxed.
  function fit() {
    const full = document.fullscreenElement === stage;
    const ratio = window.devicePixelRatio || 1;
    const header = document.querySelector('header').offsetHeight;
    const width = full ? window.innerWidth : document.documentElement.clientWidth;
    const height = full ? window.innerHeight : Math.max(240, window.innerHeight - header);
    let scale = Math.floor(Math.min((width * ratio) / 640, (height * ratio) / 480));
    scale = scale >= 1 ? scale / ratio : Math.min(width / 640, height / 480);
    canvas.style.width = 640 * scale + 'px';
    canvas.style.height = 480 * scale + 'px';
    stage.style.height = full ? '' : Math.min(height, Math.ceil(480 * scale)) + 'px';
  }
  window.addEventListener('resize', fit);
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
    offerToContinue('ended-continue');
    // A level asked for that is not there: the way back to the start.
    document.getElementById('ended-first-level').hidden = !(program === 'kvaplin' && status === 2);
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
