// The README's figures of the web edition are those of the built site: the programs' sizes, and
// docs/screenshots/web.png shows what the game's canvas shows now. When the build changes them,
// `node tests/web/readme_figures.mjs` writes them anew.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import {serveSiteInBrowser, patience} from './lib.mjs';
import {readPng} from './png.mjs';
import {readmePath, screenshotPath, siteSizes, sizesCell, readmeSizesCell, showReadmePicture} from './readme_figures.mjs';

const site = serveSiteInBrowser();
const remedy = 'run node tests/web/readme_figures.mjs after bash scripts/web --build-only';

test('the README gives the sizes of the built programs', async () => {
  const readme = await readFile(readmePath, 'utf8');
  assert.equal(readmeSizesCell(readme), sizesCell(await siteSizes()), remedy);
});

test('docs/screenshots/web.png shows the canvas as the built site draws it', async () => {
  const picture = readPng(await readFile(screenshotPath));
  assert.deepEqual([picture.width, picture.height], [1100, 760], remedy);
  const page = await showReadmePicture(site.browser, site.url);
  const box = await page.$eval('#screen', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return {left: rect.left, top: rect.top, width: rect.width};
  });
  assert.equal(box.width, 640, 'the picture holds the canvas at its own size');
  // Every 7th pixel of the canvas, from the picture: the live canvas comes to show the same.
  const expected = [];
  for (let y = 0; y < 480; y += 7) {
    for (let x = 0; x < 640; x += 7) expected.push([x, y, ...picture.pixel(Math.round(box.left) + x, Math.round(box.top) + y)]);
  }
  const differing = () => page.evaluate((expected) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    return expected.filter(([x, y, r, g, b]) => {
      const i = (y * 640 + x) * 4;
      return data[i] !== r || data[i + 1] !== g || data[i + 2] !== b;
    }).length;
  }, expected);
  try {
    await page.waitForFunction((expected) => {
      const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
      return expected.every(([x, y, r, g, b]) => {
        const i = (y * 640 + x) * 4;
        return data[i] === r && data[i + 1] === g && data[i + 2] === b;
      });
    }, {timeout: patience, polling: 100}, expected);
  } catch {
    assert.fail(`${await differing()} of ${expected.length} sampled canvas pixels differ from the picture: ${remedy}`);
  }
  await page.close();
});
