// The README's figures of the web edition that the build decides: the programs' sizes and the
// picture docs/screenshots/web.png. The test readme.test.mjs checks that the README holds what
// the built site gives;
//   node tests/web/readme_figures.mjs      (after bash scripts/web --build-only)
// writes both into the README and docs/screenshots/.
import {readFile, writeFile} from 'node:fs/promises';
import {gzipSync} from 'node:zlib';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {startServer, startBrowser, openProgram, press, waitForPixels, siteDirectory, sleep} from './lib.mjs';

export const projectDirectory = path.resolve(import.meta.dirname, '../..');
export const readmePath = path.join(projectDirectory, 'README.md');
export const screenshotPath = path.join(projectDirectory, 'docs/screenshots/web.png');
export const programs = ['kvaplin', 'kvedit', 'obredit'];

// Each program's .wasm and .js together, in bytes and gzipped at level 9.
export async function siteSizes() {
  const rows = [];
  for (const program of programs) {
    let bytes = 0;
    let gzipped = 0;
    for (const extension of ['.wasm', '.js']) {
      const content = await readFile(path.join(siteDirectory, program + extension));
      bytes += content.length;
      gzipped += gzipSync(content, {level: 9}).length;
    }
    rows.push({program, bytes, gzipped});
  }
  return rows;
}

// The README's row of the sizes, all but its last cell (the target).
const sizesRowStart = '| `.wasm` + `.js`: kvaplin, kvedit, obredit | ';
export function sizesCell(sizes) {
  const kB = (bytes) => String(Math.round(bytes / 1000));
  return sizes.map((row) => kB(row.bytes)).join(', ') + ' kB; gzipped ' +
    sizes.map((row) => kB(row.gzipped)).join(', ') + ' kB';
}

// The sizes cell as the README has it now.
export function readmeSizesCell(readme) {
  const line = readme.split('\n').find((line) => line.startsWith(sizesRowStart));
  if (!line) throw new Error('README.md has no row starting ' + sizesRowStart);
  return line.slice(sizesRowStart.length).split(' | ')[0];
}

// The README's picture: index.html at 1100 x 760, level 1 on the play screen after two steps
// right, once the figure faces the front again. Answers the page, ready for a screenshot.
export async function showReadmePicture(browser, url) {
  const page = await openProgram(browser, url + 'index.html');
  await page.setViewport({width: 1100, height: 760});
  await sleep(300);
  await press(page, 'Enter');
  await waitForPixels(page, [[94, 64, 10], [220, 460, 12]]);
  await press(page, ['ArrowRight', 'ArrowRight'], 200);
  await sleep(1500);
  return page;
}

async function writeFigures() {
  const server = await startServer();
  const chromium = await startBrowser();
  try {
    const page = await showReadmePicture(chromium.browser, server.url);
    await page.screenshot({path: screenshotPath});
    const readme = await readFile(readmePath, 'utf8');
    const cell = sizesCell(await siteSizes());
    await writeFile(readmePath, readme.replace(sizesRowStart + readmeSizesCell(readme), sizesRowStart + cell));
    console.log(`README.md: ${cell}; ${path.relative(projectDirectory, screenshotPath)} taken`);
  } finally {
    await chromium.close();
    await server.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await writeFigures();
