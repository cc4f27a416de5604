// The play directory kept in the browser, one IndexedDB record per file, shared by every page of
// the site: a page stores only the file that was written, reads a file afresh from the store
// whenever a program opens it, and tells the other open pages of each change. Nothing here ever
// writes a whole directory, so a file another page saved is never overwritten by an older copy.
//
//   import {openStore, programFiles, absolutePath, answer} from './store.js';
//   const store = await openStore();
//   await store.list()                  -> [{name, size, modified}], in number order (inNumberOrder)
//   await store.read(name)              -> Uint8Array, or null when there is no such file
//   await store.entry(name)             -> {name, bytes, size, modified}, or null
//   await store.write(name, bytes)      stores one file (the later write of a name wins)
//   await store.writeIf(name, bytes, accept)
//                                       stores one file only when accept(entry or null) says so,
//                                       asked inside the write itself: -> whether it was stored
//   await store.remove(name)            deletes one file (only the Files panel does)
//   await store.seed(names, fetchBytes) stores the bundled files that are missing or empty
//   store.onChange((change) => ...)     change = {name, removed, fromThisPage}, for every change
//
//   const files = programFiles(store, FS, '/play');
//   await files.beforeOpen(path)        puts the stored copy in the program's file system
//   await files.afterClose(path)        stores what the program wrote
//   both answer one of answer's numbers

const databaseName = 'kvaplin-play-directory';
const filesStore = 'files';  // {name, bytes, size, modified}, keyed by name
const metaStore = 'meta';    // {key, ...}: what was done once, such as taking over older data
const channelName = 'kvaplin-play-directory';
// The layout an older edition of the site kept: Emscripten's IDBFS database of the mount point,
// one record per path ("/play/uroven1.ur") in the store FILE_DATA.
const olderDatabase = '/play';
const olderStore = 'FILE_DATA';
const olderPrefix = '/play/';
const regularFile = 0o100000;
const fileTypeBits = 0o170000;

// What the program hooks answer (the web host turns them into the console's file errors).
export const answer = {ok: 0, outsidePlayDirectory: 1, storeFailed: 2, storeFull: 3};

function request(operation) {
  return new Promise((resolve, reject) => {
    operation.onsuccess = () => resolve(operation.result);
    operation.onerror = () => reject(operation.error);
  });
}

function transactionDone(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error || new DOMException('aborted', 'AbortError'));
  });
}

function openDatabase() {
  const opening = indexedDB.open(databaseName, 1);
  opening.onupgradeneeded = () => {
    const database = opening.result;
    const stores = database.objectStoreNames;
    if (!stores.contains(filesStore)) database.createObjectStore(filesStore, {keyPath: 'name'});
    if (!stores.contains(metaStore)) database.createObjectStore(metaStore, {keyPath: 'key'});
  };
  return request(opening);
}

// The files of the older layout, or [] when there is none. Opening a database that does not
// exist would create it: the upgrade that would create it is aborted instead.
async function olderFiles() {
  let database;
  try {
    const opening = indexedDB.open(olderDatabase);
    let absent = false;
    opening.onupgradeneeded = () => {
      absent = true;
      opening.transaction.abort();
    };
    database = await request(opening).catch((error) => {
      if (absent) return null;
      throw error;
    });
  } catch (error) {
    console.error('The files of the older play directory could not be read: ' + error);
    return [];
  }
  if (!database) return [];
  try {
    if (!database.objectStoreNames.contains(olderStore)) return [];
    const transaction = database.transaction(olderStore, 'readonly');
    const store = transaction.objectStore(olderStore);
    const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
    const files = [];
    keys.forEach((key, i) => {
      const value = values[i];
      if (typeof key !== 'string' || !key.startsWith(olderPrefix)) return;
      const name = key.slice(olderPrefix.length);
      if (name === '' || name.includes('/') || !value || !value.contents) return;
      if (typeof value.mode === 'number' && (value.mode & fileTypeBits) !== regularFile) return;
      const modified = value.timestamp instanceof Date ? value.timestamp.getTime() : Date.now();
      files.push({name, bytes: new Uint8Array(value.contents), modified});
    });
    return files;
  } finally {
    database.close();
  }
}

// Names in the order a player counts them: uroven2.ur before uroven10.ur, the digits of a name
// compared as numbers and the rest letter by letter (byte order, so that it is the same in every
// browser and language).
export function inNumberOrder(a, b) {
  const parts = (name) => name.match(/[0-9]+|[^0-9]+/g) || [];
  const [x, y] = [parts(a), parts(b)];
  for (let i = 0; i < Math.min(x.length, y.length); i++) {
    if (x[i] === y[i]) continue;
    const numbers = /^[0-9]/.test(x[i]) && /^[0-9]/.test(y[i]);
    if (numbers && BigInt(x[i]) !== BigInt(y[i])) return BigInt(x[i]) < BigInt(y[i]) ? -1 : 1;
    return x[i] < y[i] ? -1 : 1;
  }
  return x.length - y.length || (a < b ? -1 : a > b ? 1 : 0);
}

function record(name, bytes, modified = Date.now()) {
  const copy = new Uint8Array(bytes);  // the store keeps its own bytes
  return {name, bytes: copy, size: copy.length, modified};
}

// A stored record as the callers see it (their own copy of the bytes), or null.
function entryOf(found) {
  if (!found) return null;
  return {name: found.name, bytes: new Uint8Array(found.bytes), size: found.size, modified: found.modified};
}

// Copies the older layout's files into the store once, into names the store does not hold yet.
// The older database itself is left as it was.
async function takeOverOlderFiles(database) {
  const files = await olderFiles();
  const transaction = database.transaction([filesStore, metaStore], 'readwrite');
  const done = transactionDone(transaction);
  const meta = transaction.objectStore(metaStore);
  const stored = transaction.objectStore(filesStore);
  meta.get('older-files-taken').onsuccess = (event) => {
    if (event.target.result) return;
    let taken = 0;
    for (const file of files) {
      stored.get(file.name).onsuccess = (found) => {
        if (found.target.result) return;
        stored.put(record(file.name, file.bytes, file.modified));
        taken++;
      };
    }
    // Puts run in order, after every get above has answered.
    stored.count().onsuccess = () => meta.put({key: 'older-files-taken', at: Date.now(), files: taken});
  };
  await done;
}

class Store {
  constructor(database) {
    this.database = database;
    this.listeners = [];
    this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(channelName) : null;
    if (this.channel) {
      this.channel.onmessage = (event) => this.changed(event.data, false);
    }
  }

  changed(change, fromThisPage) {
    if (!change || typeof change.name !== 'string') return;
    for (const listener of this.listeners) {
      try {
        listener({name: change.name, removed: Boolean(change.removed), fromThisPage});
      } catch (error) {
        console.error(error);
      }
    }
  }

  announce(change) {
    if (this.channel) this.channel.postMessage(change);
    this.changed(change, true);
  }

  onChange(listener) {
    this.listeners.push(listener);
  }

  async list() {
    const transaction = this.database.transaction(filesStore, 'readonly');
    const records = await request(transaction.objectStore(filesStore).getAll());
    return records.map(({name, size, modified}) => ({name, size, modified}))
      .sort((a, b) => inNumberOrder(a.name, b.name));
  }

  async read(name) {
    const transaction = this.database.transaction(filesStore, 'readonly');
    const found = await request(transaction.objectStore(filesStore).get(name));
    return found ? new Uint8Array(found.bytes) : null;
  }

  async entry(name) {
    const transaction = this.database.transaction(filesStore, 'readonly');
    const found = await request(transaction.objectStore(filesStore).get(name));
    return entryOf(found);
  }

  // The check and the write are one transaction, so no other page can store the name between
  // them: what `accept` is shown is what the write replaces.
  async writeIf(name, bytes, accept) {
    const transaction = this.database.transaction(filesStore, 'readwrite');
    const done = transactionDone(transaction);
    const files = transaction.objectStore(filesStore);
    let written = false;
    files.get(name).onsuccess = (event) => {
      if (!accept(entryOf(event.target.result))) return;
      files.put(record(name, bytes));
      written = true;
    };
    await done;
    if (written) this.announce({name});
    return written;
  }

  async write(name, bytes) {
    const transaction = this.database.transaction(filesStore, 'readwrite');
    const done = transactionDone(transaction);
    transaction.objectStore(filesStore).put(record(name, bytes));
    await done;
    this.announce({name});
  }

  async remove(name) {
    const transaction = this.database.transaction(filesStore, 'readwrite');
    const done = transactionDone(transaction);
    transaction.objectStore(filesStore).delete(name);
    await done;
    this.announce({name, removed: true});
  }

  // Stores each of `names` that the store lacks or holds empty, with the bytes fetchBytes(name)
  // gives; a file that another page stored meanwhile is kept.
  async seed(names, fetchBytes) {
    const stored = new Map((await this.list()).map((file) => [file.name, file.size]));
    const wanted = names.filter((name) => !(stored.get(name) > 0));
    const fetched = [];
    for (const name of wanted) fetched.push(record(name, await fetchBytes(name)));
    if (fetched.length === 0) return;
    const transaction = this.database.transaction(filesStore, 'readwrite');
    const done = transactionDone(transaction);
    const files = transaction.objectStore(filesStore);
    const seeded = [];
    for (const file of fetched) {
      files.get(file.name).onsuccess = (event) => {
        const found = event.target.result;
        if (found && found.size > 0) return;
        files.put(file);
        seeded.push(file.name);
      };
    }
    await done;
    for (const name of seeded) this.announce({name});
  }
}

export async function openStore() {
  const database = await openDatabase();
  // Another page of a newer site asking for a newer layout: this page lets it go.
  database.onversionchange = () => database.close();
  await takeOverOlderFiles(database);
  return new Store(database);
}

// The page's own files for the program, outside the play directory and never kept: the
// recordings it hands the program and the ones the program makes for it, under /tmp.
export const scratchFolder = '/tmp/';

// The absolute, normalised form of `path` against the working directory `cwd`.
export function absolutePath(path, cwd) {
  const parts = [];
  for (const part of (path.startsWith('/') ? path : cwd + '/' + path).split('/')) {
    if (part === '' || part === '.') continue;
    if (part === '..') {
      parts.pop();
    } else {
      parts.push(part);
    }
  }
  return '/' + parts.join('/');
}

// What the file hooks answer for `path` outside the play directory: the page's scratch files are
// the program's to use (and never kept), any other path is refused.
export function outsidePlayDirectory(path, cwd) {
  return absolutePath(path, cwd).startsWith(scratchFolder) ? answer.ok : answer.outsidePlayDirectory;
}

function failure(error) {
  console.error('The play directory in this browser: ' + error);
  return error && error.name === 'QuotaExceededError' ? answer.storeFull : answer.storeFailed;
}

// The hooks through which a program's file system (Emscripten's FS, in memory) follows the
// store: a file kept in `directory` is fetched from the store as the program opens it and
// stored as the program closes it after writing. The page's scratch files are the program's to
// use; any other path is refused, so nothing is written where it would not be kept.
export function programFiles(store, FS, directory) {
  const storedName = (path) => {
    const absolute = absolutePath(path, FS.cwd());
    const slash = absolute.lastIndexOf('/');
    if (absolute.slice(0, slash) !== directory || slash === absolute.length - 1) return null;
    return {absolute, name: absolute.slice(slash + 1)};
  };
  return {
    async beforeOpen(path) {
      const file = storedName(path);
      if (!file) return outsidePlayDirectory(path, FS.cwd());
      try {
        const bytes = await store.read(file.name);
        if (bytes) {
          FS.writeFile(file.absolute, bytes);
        } else if (FS.analyzePath(file.absolute).exists) {
          FS.unlink(file.absolute);  // removed from the store meanwhile
        }
        return answer.ok;
      } catch (error) {
        return failure(error);
      }
    },
    async afterClose(path) {
      const file = storedName(path);
      if (!file) return outsidePlayDirectory(path, FS.cwd());
      try {
        await store.write(file.name, FS.readFile(file.absolute));
        return answer.ok;
      } catch (error) {
        return failure(error);
      }
    },
  };
}

