// The worker of the share codes: runs the level checker and the codes (share_check.js and .wasm)
// away from the page. Each message is {id, command, files, number, first, last, text}: `files` ({name: bytes})
// are put in the module's play directory first; the answer is {id, ok, text, files}, where
// `files` holds what the command put out (a code's files).
'use strict';

importScripts('share_check.js');

const ready = kvaplinShareCheck({noInitialRun: true, print: () => {}, printErr: (line) => console.error(line)});

function emptied(module, directory) {
  if (!module.FS.analyzePath(directory).exists) {
    module.FS.mkdir(directory);
    return;
  }
  for (const name of module.FS.readdir(directory)) {
    if (name !== '.' && name !== '..') module.FS.unlink(directory + '/' + name);
  }
}

const commands = {
  share: (module, message) => module.ccall('kv_share_levels', 'number', ['number', 'number'],
                                            [message.first, message.last ?? message.first]),
  solution: (module, message) => module.ccall('kv_solution', 'number', ['number'], [message.number]),
  openLevel: (module, message) => module.ccall('kv_open_level_code', 'number', ['string', 'number'],
                                               [message.text, message.checkWin ? 1 : 0]),
  openRun: (module, message) => module.ccall('kv_open_run_code', 'number', ['string'], [message.text]),
  shareRun: (module, message) => {
    module.FS.writeFile('/run.rec', message.recording);
    return module.ccall('kv_share_run', 'number', ['string'], ['/run.rec']);
  },
};

onmessage = async (event) => {
  const message = event.data;
  const module = await ready;
  let reply;
  try {
    emptied(module, '/play');
    emptied(module, '/code');
    for (const [name, bytes] of Object.entries(message.files || {})) module.FS.writeFile('/play/' + name, bytes);
    const pointer = commands[message.command](module, message);
    const answer = module.UTF8ToString(pointer);
    module._free(pointer);
    const lineEnd = answer.indexOf('\n');
    const files = {};
    for (const name of module.FS.readdir('/code')) {
      if (name !== '.' && name !== '..') files[name] = module.FS.readFile('/code/' + name);
    }
    reply = {id: message.id, ok: answer.slice(0, lineEnd) === 'ok', text: answer.slice(lineEnd + 1), files};
  } catch (error) {
    reply = {id: message.id, ok: false, text: 'the checker failed: ' + error, files: {}};
  }
  postMessage(reply);
};
