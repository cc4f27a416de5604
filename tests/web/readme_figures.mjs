// The figures of the web edition that the build decides: the programs' sizes in docs/web-sizes.md
// (checked by site_sizes.mjs) and the README's picture docs/screenshots/web.png (checked by
// readme.test.mjs);
//   node tests/web/readme_figures.mjs      (after bash scripts/web --build-only)
// writes both anew.
import {readFile, writeFile} from 'node:fs/promises';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {startServer, startBrowser, openProgram, press, waitForPixels, sleep} from './lib.mjs';
import {projectDirectory, sizesPath, siteSizes, withSizes} from './site_sizes.mjs';

export const screenshotPath = path.join(projectDirectory, 'docs/screenshots/web.png');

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
    await writeFile(sizesPath, withSizes(await readFile(sizesPath, 'utf8'), await siteSizes()));
    console.log(`${path.relative(projectDirectory, sizesPath)} written; ${path.relative(projectDirectory, screenshotPath)} taken`);
  } finally {
    await chromium.close();
    await server.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await writeFigures();
