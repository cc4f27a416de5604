// The page's side of the web host: the canvas, the sleeps that give the browser its thread back,
// the clock of the day, the tones through Web Audio, the waits for the page's file storage, and
// the time the page was hidden or covered by a panel of its own, during which the program's time
// stands still.
// The page script (web/start.js) supplies what belongs to the page: Module.canvas, Module.sound,
// Module.onFrameShown, Module.toggleFullscreen, Module.onNotice, Module.onScreenText and Module.playFiles
// (web/program_files.js).

mergeInto(LibraryManager.library, {
  $KV: {
    framePointer: 0,
    framePending: false,
    framesShown: 0,
    canvasContext: null,
    waker: null,
    timer: 0,
    audio: null,
    volume: null,
    tones: {},  // "start:frequency" -> {oscillator, start, end, record}
    // The program's time stands still while the page is hidden: the milliseconds the page was
    // hidden before, since when it is hidden now (-1 while it shows), and the sleep that ended
    // while it was hidden, to go on when it shows again.
    hiddenBefore: 0,
    hiddenSince: -1,
    afterHidden: null,
    watchingVisibility: false,
    // The pointer's events not yet taken by the program, four numbers each (kind: 0 press, 1 move,
    // 2 release; x and y in the frame; 1 for the secondary button), and the pointer held down.
    pointerEvents: [],
    pointerId: null,
    pointerSecondary: false,

    // Takes the canvas's pointer events (mouse, pen and touch) for a program that edits with them.
    // The first finger down edits, the others are let be; a press the browser cancels ends as a
    // release. Moves count only while the pointer is down.
    listenPointer: function() {
      var canvas = Module['canvas'];
      if (!canvas) return;
      var push = function(kind, event) {
        var rect = canvas.getBoundingClientRect();
        if (rect.width <= 0 || rect.height <= 0) return;
        var x = Math.floor((event.clientX - rect.left) * 640 / rect.width);
        var y = Math.floor((event.clientY - rect.top) * 480 / rect.height);
        KV.pointerEvents.push(kind, Math.min(639, Math.max(0, x)), Math.min(479, Math.max(0, y)),
                              KV.pointerSecondary ? 1 : 0);
        var waker = KV.waker;
        if (waker) Promise.resolve().then(waker);
      };
      canvas.addEventListener('pointerdown', function(event) {
        if (KV.pointerId !== null || !event.isPrimary) return;
        if (event.button !== 0 && event.button !== 2) return;
        event.preventDefault();
        canvas.focus({preventScroll: true});
        KV.pointerId = event.pointerId;
        KV.pointerSecondary = event.button === 2;
        try {
          canvas.setPointerCapture(event.pointerId);
        } catch (error) {
          // A pointer the browser no longer has: its release comes all the same.
        }
        push(0, event);
      });
      canvas.addEventListener('pointermove', function(event) {
        if (event.pointerId === KV.pointerId) push(1, event);
      });
      var release = function(event) {
        if (event.pointerId !== KV.pointerId) return;
        push(2, event);
        KV.pointerId = null;
      };
      canvas.addEventListener('pointerup', release);
      canvas.addEventListener('pointercancel', release);
      canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    },

    watchVisibility: function() {
      if (KV.watchingVisibility || typeof document === 'undefined') return;
      KV.watchingVisibility = true;
      if (KV.standsStill()) KV.hiddenSince = performance.now();
      var change = function() {
        if (KV.standsStill()) {
          if (KV.hiddenSince < 0) KV.hiddenSince = performance.now();
          KV.silenceAll();
        } else if (KV.hiddenSince >= 0) {
          KV.hiddenBefore += performance.now() - KV.hiddenSince;
          KV.hiddenSince = -1;
          var resume = KV.afterHidden;
          KV.afterHidden = null;
          if (resume) resume();
        }
      };
      document.addEventListener('visibilitychange', change);
      // The page covers the program with a panel of its own (Module.covered) or uncovers it.
      document.addEventListener('kvaplincovered', change);
    },

    // Whether the program's time stands still: while the page is hidden, or covered by a panel.
    standsStill: function() {
      return document.hidden || Boolean(Module['covered']);
    },

    hiddenMilliseconds: function() {
      KV.watchVisibility();
      return KV.hiddenBefore + (KV.hiddenSince >= 0 ? performance.now() - KV.hiddenSince : 0);
    },

    // Stops every tone given; the log notes where each was cut.
    silenceAll: function() {
      var now = performance.now();
      Object.keys(KV.tones).forEach(function(key) {
        var tone = KV.tones[key];
        KV.stopTone(tone, 0);
        if (tone.record.end > now) tone.record.end = Math.max(tone.record.start, now);
      });
      KV.tones = {};
    },

    showFrame: function() {
      KV.framePending = false;
      var canvas = Module['canvas'];
      if (!canvas) return;
      if (!KV.canvasContext) KV.canvasContext = canvas.getContext('2d');
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, KV.framePointer, 640 * 480 * 4);
      KV.canvasContext.putImageData(new ImageData(pixels, 640, 480), 0, 0);
      KV.framesShown++;
      if (Module['onFrameShown']) Module['onFrameShown'](KV.framesShown);
    },

    // The audio context, made on a key press (browsers let a page start sound only then) when
    // the page has the sound on, and resumed on every key until it runs.
    audioContext: function(fromKey) {
      if (!Module['sound']) return null;
      if (!KV.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return null;
        try {
          KV.audio = new Context();
        } catch (error) {
          return null;
        }
        KV.volume = KV.audio.createGain();
        KV.volume.gain.value = 0.15;
        KV.volume.connect(KV.audio.destination);
      }
      if (fromKey && KV.audio.state === 'suspended') KV.audio.resume();
      return KV.audio;
    },

    // Calls `start` once (not again when Asyncify resumes the import) and waits for the promise
    // of a number that it returns with the program suspended; answers that number to the
    // program, `failed` for a rejected promise.
    awaitAnswer: function(start, failed) {
      return Asyncify.handleSleep(function(wakeUp) {
        runtimeKeepalivePush();
        Promise.resolve().then(start).then(function(answer) { return answer; }, function(error) {
          console.error(error);
          return failed;
        }).then(function(answer) {
          runtimeKeepalivePop();
          callUserCallback(function() { wakeUp(answer); });
        });
      });
    },

    // The page's play files (Module.playFiles) asked `method` for the C string `path`; 0 when the
    // page keeps no files of its own, 2 when asking failed.
    askPlayFiles: function(method, path) {
      var name = UTF8ToString(path);
      return KV.awaitAnswer(function() {
        var files = Module['playFiles'];
        return files ? files[method](name) : 0;
      }, 2);
    },

    stopTone: function(tone, at) {
      try {
        tone.oscillator.stop(at);
      } catch (error) {
        // Already stopped.
      }
    },
  },

  kv_present__deps: ['$KV'],
  kv_present: function(rgba) {
    KV.framePointer = rgba;
    if (KV.framePending) return;
    KV.framePending = true;
    requestAnimationFrame(KV.showFrame);
  },

  // Sleeps for `milliseconds` or until kv_wake, whichever comes first. The runtime stays alive
  // while the program sleeps, and the program's end inside the resumed code ends it cleanly.
  kv_sleep__deps: ['$KV', '$runtimeKeepalivePush', '$runtimeKeepalivePop', '$callUserCallback'],
  kv_sleep: function(milliseconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      runtimeKeepalivePush();
      var done = function() {
        if (KV.waker !== done) return;
        clearTimeout(KV.timer);
        // A hidden or covered page's program does not wake: it goes on when the page shows again.
        if (KV.standsStill()) {
          KV.watchVisibility();
          KV.afterHidden = done;
          return;
        }
        KV.waker = null;
        runtimeKeepalivePop();
        callUserCallback(wakeUp);
      };
      KV.waker = done;
      KV.timer = setTimeout(done, Math.max(0, milliseconds));
    });
  },

  // Called from the key handler, inside the program's module: the sleep ends once it has returned.
  kv_wake__deps: ['$KV'],
  kv_wake: function() {
    var waker = KV.waker;
    if (waker) Promise.resolve().then(waker);
  },

  // Before a program opens a file: the page puts the stored copy in place (0), or refuses the
  // path (1), or its storage failed (2).
  kv_file_before_open__deps: ['$KV', '$runtimeKeepalivePush', '$runtimeKeepalivePop', '$callUserCallback'],
  kv_file_before_open: function(path) {
    return KV.askPlayFiles('beforeOpen', path);
  },

  // After a program closed a file it wrote: the page stores it (0), or refuses the path (1), or
  // its storage failed (2) or is full (3).
  kv_file_after_close__deps: ['$KV', '$runtimeKeepalivePush', '$runtimeKeepalivePop', '$callUserCallback'],
  kv_file_after_close: function(path) {
    return KV.askPlayFiles('afterClose', path);
  },

  kv_listen_pointer__deps: ['$KV'],
  kv_listen_pointer: function() {
    KV.listenPointer();
  },

  // Moves up to `capacity` waiting pointer events, four ints each, to `events`; how many it moved.
  kv_take_pointer__deps: ['$KV'],
  kv_take_pointer: function(events, capacity) {
    var count = Math.min(capacity, KV.pointerEvents.length / 4);
    for (var i = 0; i < 4 * count; i++) HEAP32[(events >> 2) + i] = KV.pointerEvents[i];
    KV.pointerEvents.splice(0, 4 * count);
    return count;
  },

  kv_pointer_waiting__deps: ['$KV'],
  kv_pointer_waiting: function() {
    return KV.pointerEvents.length > 0 ? 1 : 0;
  },

  // A short confirmation for the page to show beside the canvas (Module.onNotice).
  kv_show_notice: function(text) {
    if (Module['onNotice']) Module['onNotice'](UTF8ToString(text));
  },

  // The text the screen shows, row by row, each time it changes (Module.onScreenText): the page
  // mirrors it for screen readers.
  kv_show_text: function(text) {
    if (Module['onScreenText']) Module['onScreenText'](UTF8ToString(text));
  },

  kv_key_pressed__deps: ['$KV'],
  kv_key_pressed: function() {
    KV.audioContext(true);
  },

  kv_toggle_fullscreen: function() {
    if (Module['toggleFullscreen']) Module['toggleFullscreen']();
  },

  // The time of day less the time the page was hidden, so that it stands still as well.
  kv_seconds_since_midnight__deps: ['$KV'],
  kv_seconds_since_midnight: function() {
    var now = new Date(Date.now() - KV.hiddenMilliseconds());
    return (now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
  },

  kv_hidden_milliseconds__deps: ['$KV'],
  kv_hidden_milliseconds: function() {
    return KV.hiddenMilliseconds();
  },

  // `count` tones of three doubles each (start and end in milliseconds after `clockStart` on the
  // page's clock, frequency in hertz): the whole schedule from now on. Tones already given keep
  // their oscillator (with a new end when the queue was emptied), new ones get one, and those
  // dropped from the schedule before they ended stop.
  kv_schedule_tones__deps: ['$KV'],
  kv_schedule_tones: function(tones, count, clockStart) {
    var context = KV.audioContext(false);
    if (!context) return;
    var stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    var base = stamp && stamp.performanceTime ? stamp.contextTime - stamp.performanceTime / 1000
                                              : context.currentTime - performance.now() / 1000;
    var contextTime = function(milliseconds) { return base + (clockStart + milliseconds) / 1000; };
    var now = performance.now() - clockStart;
    var log = Module['toneLog'] || (Module['toneLog'] = []);
    var seen = {};
    for (var i = 0; i < count; i++) {
      var start = HEAPF64[(tones >> 3) + 3 * i];
      var end = HEAPF64[(tones >> 3) + 3 * i + 1];
      var frequency = HEAPF64[(tones >> 3) + 3 * i + 2];
      var key = start.toFixed(4) + ':' + frequency;
      seen[key] = true;
      var tone = KV.tones[key];
      if (tone) {
        if (tone.end !== end) {
          tone.end = end;
          tone.record.end = clockStart + end;
          tone.record.contextEnd = contextTime(end);
          KV.stopTone(tone, Math.max(context.currentTime, contextTime(end)));
        }
        continue;
      }
      var oscillator = context.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = frequency;
      oscillator.connect(KV.volume);
      var record = {frequency: frequency, wave: oscillator.type, start: clockStart + start, end: clockStart + end,
                    contextStart: contextTime(start), contextEnd: contextTime(end)};
      oscillator.start(Math.max(context.currentTime, record.contextStart));
      oscillator.stop(Math.max(context.currentTime, record.contextEnd));
      log.push(record);
      KV.tones[key] = {oscillator: oscillator, start: start, end: end, record: record};
    }
    Object.keys(KV.tones).forEach(function(key) {
      if (seen[key]) return;
      var tone = KV.tones[key];
      if (tone.end > now) {
        KV.stopTone(tone, 0);
        tone.record.end = Math.min(tone.record.end, performance.now());
      }
      delete KV.tones[key];
    });
  },

  // The program's steps (the game's ticks), for the page's tests and measurements.
  kv_step: function() {
    if (Module['onStep']) Module['onStep']();
  },

  kv_silence__deps: ['$KV'],
  kv_silence: function() {
    KV.silenceAll();
  },
});
