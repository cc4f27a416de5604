// The programs' own readers for the page (file_check.js and .wasm, loaded when first asked for):
// whether a file can be read whole, and the progress file read as the game reads it.

// The game's highest level, for the page's messages and choices before any program runs; the
// browser tests hold it to the program's own (kv_highest_level).
export const highestLevel = 99;

let checker = null;
export function fileChecker() {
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

// The level the game starts at with --continue when its progress file holds `bytes`, or null
// when the game would take it as no level reached.
export async function levelReached(bytes) {
  const check = await fileChecker();
  const path = '/postup.txt';
  check.FS.writeFile(path, bytes);
  try {
    return check._kv_level_reached() || null;
  } finally {
    check.FS.unlink(path);
  }
}
