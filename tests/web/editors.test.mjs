// The editors in the browser: kvedit paints and saves level 13, which is still there after a
// reload and is the level that kvaplin.html?level=13 plays; obredit opens zed.obr, paints and
// saves it.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import path from 'node:path';
import {serveSiteInBrowser, openProgram, press, type, waitForPixels, countColour, siteDirectory,
        patience, sleep, storedFile} from './lib.mjs';

const site = serveSiteInBrowser();

// The stores of written files that have finished so far.
const stores = (page) => page.evaluate(() => window.kvaplin.page.stored);

// Waits until a written file has been stored once more than `count` times.
async function storedAfter(page, count) {
  await page.waitForFunction((count) => window.kvaplin.page.stored > count, {timeout: patience}, count);
}

// A grid cell of the editors: the filled box (10x + 1, 10y + 1)-(10x + 9, 10y + 9).
const cell = (x, y, colour) => [[10 * x + 1, 10 * y + 1, colour], [10 * x + 9, 10 * y + 9, colour]];

test('kvedit saves level 13, a reload keeps it, and kvaplin.html?level=13 plays it', async () => {
  const errors = [];
  let page = await openProgram(site.browser, site.url + 'kvedit.html', {errors});
  await type(page, '13\n');
  // The start cell (code 2) at (5, 5) and a wall (code 1) right of it.
  await press(page, ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight',
                     'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Tab', 'Tab', 'Enter',
                     'ArrowRight', 'Backspace', 'Enter'], 80);
  await waitForPixels(page, [...cell(5, 5, 2), ...cell(6, 5, 1), ...cell(7, 5, 0)]);
  const before = await stores(page);
  await type(page, 's');
  await type(page, 'webtest\n');
  await type(page, '13\n');
  await storedAfter(page, before);

  // The level file: 4826 bytes, the two cells at 8 + 2 * (49x + y), the title at the end.
  const level = await storedFile(page, 'uroven13.ur');
  assert.equal(level.length, 4826);
  assert.equal(level.readFloatLE(0), 48);
  assert.equal(level.readInt16LE(8 + 2 * (49 * 5 + 5)), 2);
  assert.equal(level.readInt16LE(8 + 2 * (49 * 6 + 5)), 1);
  assert.equal(level.readInt16LE(8 + 2 * (49 * 7 + 5)), 0);
  assert.equal(level.subarray(4810).toString('latin1'), 'webtest         ');

  // After a reload kvedit opens the saved level.
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
  await type(page, '13\n');
  await waitForPixels(page, [...cell(5, 5, 2), ...cell(6, 5, 1)]);
  await page.close();

  // The game at level 13: the intro names it, then the figure stands on the start cell with the
  // wall right of it and empty cells left of it.
  page = await openProgram(site.browser, site.url + 'kvaplin.html?level=13', {errors});
  await sleep(300);
  await press(page, 'Enter');
  // "UROVEN 13" at row 13 from column 35, its digits in columns 42 and 43 (x 328..343, y 192..207),
  // and the title at row 11.
  await page.waitForFunction(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(328, 192, 16, 16).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] === 255 && data[i + 2] === 255) return true;
    return false;
  }, {timeout: patience});
  assert.ok(await countColour(page, [272, 160, 327, 175], 15) > 40, 'the intro shows the title');
  await waitForPixels(page, [[94, 64, 10], [50, 50, 8]]);
  await sleep(300);
  assert.equal(await countColour(page, [245, 215, 294, 264], 0), 50 * 50, 'the cell left of the figure is empty');
  assert.ok(await countColour(page, [345, 215, 394, 264], 0) < 50 * 50 / 2, 'the wall right of the figure');
  assert.deepEqual(errors, []);
  await page.close();
});

test('obredit opens zed.obr, paints a pixel and saves the picture', async () => {
  const bundled = await readFile(path.join(siteDirectory, 'content', 'zed.obr'));
  const width = bundled.readFloatLE(0);
  const height = bundled.readFloatLE(4);
  const page = await openProgram(site.browser, site.url + 'obredit.html');
  await type(page, 'zed.obr\n');
  // Pixel (0, 0) of the picture shown as cell (0, 0).
  const first = bundled.readInt16LE(8);
  await waitForPixels(page, cell(0, 0, first));
  const paint = (first + 1) % 16;
  await press(page, Array(paint).fill('Tab').concat(['Enter']), 80);
  await waitForPixels(page, cell(0, 0, paint));

  // Save with the region's corner at the picture's last pixel (width - 1, height - 1 cells from
  // the first), under the same name.
  const before = await stores(page);
  await type(page, 's');
  await press(page, Array(width - 1).fill('ArrowRight').concat(Array(height - 1).fill('ArrowDown'), ['Enter']), 60);
  await type(page, 'zed.obr\n');
  await storedAfter(page, before);
  const saved = await storedFile(page, 'zed.obr');
  assert.equal(saved.length, bundled.length);
  assert.equal(saved.readInt16LE(8), paint);
  assert.deepEqual(saved.subarray(10), bundled.subarray(10), 'every other pixel is as it was');
  await page.close();
});
