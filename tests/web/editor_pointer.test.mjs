// The editors with a finger and a mouse: on a tablet a tap on a kvedit cell and then the pad's
// code keys set that cell, a finger drag in obredit paints exactly the cells of its lines and the
// pad's Undo takes the drag back; a save over another level keeps the older file, the page says
// so, and the Files panel puts the previous version back without losing the one it replaces.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {KnownDevices} from 'puppeteer-core';
import {serveSiteInBrowser, openProgram, storedFile, storeFile, pixel, colours, press, type, patience, sleep}
  from './lib.mjs';

const site = serveSiteInBrowser();
const tablet = KnownDevices['iPad Mini landscape'];

async function openOn(device, name) {
  const page = await site.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.emulate(device);
  await page.goto(site.url + name, {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0, {timeout: patience});
  page.errors = errors;
  return page;
}

// Where screen pixel (x, y) of the canvas lies on the page.
async function onPage(page, x, y) {
  const box = await (await page.$('#screen')).boundingBox();
  return {x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / 480};
}

async function tapPad(page, labels) {
  for (const label of [].concat(labels)) {
    const box = await (await page.$(`#pad [aria-label="${label}"]`)).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(150);
  }
}

// The colour number of the middle of each grid cell (x, y), 0 to 47, as rows of 48.
async function cellColours(page) {
  return page.evaluate((colours) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 480, 480).data;
    const cells = [];
    for (let y = 0; y < 48; y++) {
      const row = [];
      for (let x = 0; x < 48; x++) {
        const at = 4 * ((10 * y + 5) * 480 + 10 * x + 5);
        row.push(colours.findIndex((rgb) => rgb[0] === data[at] && rgb[1] === data[at + 1] && rgb[2] === data[at + 2]));
      }
      cells.push(row);
    }
    return cells;
  }, colours);
}

async function cellColour(page, x, y) {
  const rgb = await pixel(page, 10 * x + 5, 10 * y + 5);
  return colours.findIndex((colour) => colour.every((value, i) => value === rgb[i]));
}

async function waitForCell(page, x, y, colour) {
  for (let waited = 0; waited < patience; waited += 50) {
    if (await cellColour(page, x, y) === colour) return;
    await sleep(50);
  }
  assert.fail(`cell (${x}, ${y}) shows colour ${await cellColour(page, x, y)}, not ${colour}`);
}

test('on a tablet a tap on a kvedit cell, then the pad\'s code keys, set that cell', async () => {
  const page = await openOn(tablet, 'kvedit.html?level=1');
  // The first touch shows the pad, which moves the screen: the cell is tapped after it.
  const centre = await onPage(page, 320, 240);
  await page.touchscreen.tap(centre.x, centre.y);
  await page.waitForFunction(() => window.kvaplin.pad.shown, {timeout: patience});
  await sleep(300);
  const before = await cellColours(page);
  const cell = await onPage(page, 10 * 45 + 5, 10 * 41 + 5);
  await page.touchscreen.tap(cell.x, cell.y);
  // The cursor's outline around cell (45, 41), in light red.
  await page.waitForFunction(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(450, 415, 1, 1).data;
    return data[0] === 255 && data[1] === 85 && data[2] === 85;
  }, {timeout: patience});
  await tapPad(page, ['Tab', 'Tab', 'Tab', 'Enter']);
  await waitForCell(page, 45, 41, 3);
  const expected = before.map((row) => row.slice());
  expected[41][45] = 3;
  assert.deepEqual(await cellColours(page), expected, 'cell (45, 41) is set, and no other');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a finger drag in obredit paints the cells of its lines, and the pad\'s Undo and Redo take it back and again', async () => {
  const page = await openOn(tablet, 'obredit.html?file=drag.obr');
  const centre = await onPage(page, 600, 300);
  await page.touchscreen.tap(centre.x, centre.y);
  await page.waitForFunction(() => window.kvaplin.pad.shown, {timeout: patience});
  await sleep(300);
  await tapPad(page, ['Tab', 'Tab']);
  const before = await cellColours(page);
  // From cell (5, 5) diagonally to (20, 20), then right to (35, 20).
  const start = await onPage(page, 55, 55);
  await page.touchscreen.touchStart(start.x, start.y);
  await sleep(100);
  const corner = await onPage(page, 205, 205);
  await page.touchscreen.touchMove(corner.x, corner.y);
  await sleep(100);
  const end = await onPage(page, 355, 205);
  await page.touchscreen.touchMove(end.x, end.y);
  await sleep(100);
  await page.touchscreen.touchEnd();
  await waitForCell(page, 35, 20, 2);
  const drawn = await cellColours(page);
  for (let y = 0; y < 48; y++) {
    for (let x = 0; x < 48; x++) {
      const onLine = (x === y && x >= 5 && x <= 20) || (y === 20 && x >= 20 && x <= 35);
      assert.equal(drawn[y][x], onLine ? 2 : 0, `cell (${x}, ${y})`);
    }
  }
  await tapPad(page, 'Undo');
  await waitForCell(page, 35, 20, 0);
  assert.deepEqual(await cellColours(page), before);
  await tapPad(page, 'Redo');
  await waitForCell(page, 35, 20, 2);
  assert.deepEqual(await cellColours(page), drawn);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A level file: header 48.0, 48.0, the 49 x 49 cells (x outer) and a 16-byte title.
function levelFile(cells, title) {
  const bytes = Buffer.alloc(4826);
  bytes.writeFloatLE(48, 0);
  bytes.writeFloatLE(48, 4);
  for (const [x, y, code] of cells) bytes.writeInt16LE(code, 8 + 2 * (x * 49 + y));
  bytes.write(title.padEnd(16, ' '), 4810, 'latin1');
  return bytes;
}

test('a save over another level keeps it, the page says so, and the Files panel restores it', async () => {
  const errors = [];
  const page = await openProgram(site.browser, site.url + 'kvedit.html', {errors});
  const one = levelFile([[0, 0, 1]], 'one');
  const two = levelFile([[1, 1, 5]], 'two');
  await storeFile(page, 'uroven1.ur', one);
  await storeFile(page, 'uroven2.ur', two);
  await page.focus('#screen');
  await type(page, '1\n');
  await sleep(300);
  await press(page, 's');
  await type(page, 'one\n');
  await type(page, '2\n');
  await page.waitForFunction(() => window.kvaplin.page.notices.length > 0, {timeout: patience});
  assert.deepEqual(await page.evaluate(() => window.kvaplin.page.notices),
                   ['saved uroven2.ur; the older one is kept as uroven2.ur.bak']);
  assert.equal(await page.$eval('#notice', (line) => line.hidden ? '' : line.textContent),
               'saved uroven2.ur; the older one is kept as uroven2.ur.bak');
  assert.deepEqual(await storedFile(page, 'uroven2.ur.bak'), two);
  assert.deepEqual(await storedFile(page, 'uroven2.ur'), one);

  await page.click('#files-button');
  const restore = 'tr[data-name="uroven2.ur"] button';
  await page.waitForFunction((selector) => Array.from(document.querySelectorAll(selector))
    .some((button) => button.textContent === 'Restore the previous version'), {timeout: patience}, restore);
  await page.$$eval(restore, (buttons) => buttons.find((button) => button.textContent === 'Restore the previous version').click());
  await page.waitForFunction(() => document.getElementById('files-status').textContent.includes('is back'),
                             {timeout: patience});
  assert.deepEqual(await storedFile(page, 'uroven2.ur'), two);
  assert.deepEqual(await storedFile(page, 'uroven2.ur.bak2'), one, 'the replaced one is kept too');
  assert.equal(await page.$eval('#files-status', (status) => status.textContent),
               'uroven2.ur: the previous version (uroven2.ur.bak) is back. The one it replaced is kept as uroven2.ur.bak2.');
  assert.deepEqual(errors, []);
  await page.close();
});
