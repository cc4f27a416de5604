// The play directory of the page's program: kept in IndexedDB file by file (store.js); the
// program sees it in its in-memory file system, where each file is fetched from the store as it
// is opened. A share link plays in a scratch copy instead (share.js). openPlayDirectory(module)
// runs before the program starts (it holds the start until the files are there).
import {page, program, query, playDirectory, setStatus, storing} from './page.js';
import {bundledFiles, fetchBundled} from './bundle.js';
import {openStore as openTheStore, programFiles, absolutePath, answer, outsidePlayDirectory} from './store.js';
import * as share from './share.js';
import {levelReached as readLevelReached} from './file_checker.js';

// Called with every store change while the store is open (the Files panel lists the files again).
const changeListeners = [];
export const onStoreChange = (listener) => changeListeners.push(listener);

// Without a store (a browser that keeps nothing for the page) the programs read the bundled
// files, and a save fails with the file error instead of vanishing at the reload.
async function playWithoutStore(FS, error) {
  console.error(program + ': this browser keeps no files for the page: ' + error);
  setStatus('This browser keeps no files for this page, so nothing can be saved.');
  for (const name of page.bundled) FS.writeFile(playDirectory + '/' + name, await fetchBundled(name));
  return {
    beforeOpen: async (path) => (absolutePath(path, FS.cwd()).startsWith(playDirectory + '/')
      ? answer.ok : outsidePlayDirectory(path, FS.cwd())),
    afterClose: async () => answer.storeFailed,
  };
}

async function openStore(module) {
  const FS = module.FS;
  try {
    page.bundled = Array.from((await bundledFiles()).keys());
  } catch (error) {
    console.error(program + ': the bundled files could not be read: ' + error);
    page.bundled = [];
  }
  let store;
  try {
    store = await openTheStore();
  } catch (error) {
    return playWithoutStore(FS, error);
  }
  page.store = store;
  share.storeOpened(store);
  store.onChange((change) => changeListeners.forEach((listener) => listener(change)));
  // A file deleted in the Files panel (of this page or another) goes from the program's file
  // system too, so that nothing the program asks of it afterwards finds the old copy.
  store.onChange((change) => {
    const path = playDirectory + '/' + change.name;
    if (change.removed && !change.name.includes('/') && FS.analyzePath(path).exists) FS.unlink(path);
  });
  try {
    // Every bundled file that the store lacks or holds empty.
    await store.seed(page.bundled, fetchBundled);
  } catch (error) {
    console.error(program + ': the bundled files could not be copied: ' + error);
  }
  await share.beforeProgram(FS, store, playDirectory, module.arguments);
  const files = programFiles(store, FS, playDirectory);
  return {
    beforeOpen: (path) => files.beforeOpen(path),
    afterClose: (path) => storing(async () => {
      const outcome = await files.afterClose(path);
      if (outcome === answer.ok) {
        page.stored++;
        share.programSaved(path);
      }
      return outcome;
    }),
  };
}

// The highest level the game has reached in the play directory (its file postup.txt), as the
// game reads it, or null.
async function levelReached() {
  try {
    const bytes = page.store ? await page.store.read('postup.txt') : null;
    return bytes ? await readLevelReached(bytes) : null;
  } catch (error) {
    console.error(program + ': the level reached could not be read: ' + error);
    return null;
  }
}

// "Continue at level N" in the link `id`, shown when the game has reached a level after the first.
export async function offerToContinue(id) {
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

export function openPlayDirectory(module) {
  const FS = module.FS;
  module.addRunDependency('play-directory');
  FS.mkdir(playDirectory);
  FS.chdir(playDirectory);
  const opening = share.takesPlayDirectory()
    ? share.playDirectory(FS, playDirectory, module.arguments)
    : openStore(module);
  opening.then((files) => {
    module.playFiles = files;
    module.removeRunDependency('play-directory');
    offerToContinue('continue');
  });
}
