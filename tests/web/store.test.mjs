// The play directory kept file by file: pages open side by side keep each other's files whatever
// the order of their saves and list them in their Files panels, a page opened first reads what
// another page saved later, a name
// outside the play directory gets the file error and is written nowhere, and the files of the
// older whole-directory layout are taken over. Each test has a browser context of its own, so
// its storage starts empty.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import path from 'node:path';
import {serveSiteInBrowser, openProgram, press, type, waitForPixels, siteDirectory, patience, sleep,
        storedFile, storedNames} from './lib.mjs';

const site = serveSiteInBrowser();

const bundledFile = (name) => readFile(path.join(siteDirectory, 'content', name));

// A grid cell of the editors: the filled box (10x + 1, 10y + 1)-(10x + 9, 10y + 9).
const cell = (x, y, colour) => [[10 * x + 1, 10 * y + 1, colour], [10 * x + 9, 10 * y + 9, colour]];

async function storesAfter(page, count) {
  await page.waitForFunction((count) => window.kvaplin.page.stored > count, {timeout: patience}, count);
}

// The current tile code or colour of each editor page: 0 when it opens, Tab takes the next.
const currentCode = new WeakMap();
async function paintFirstCell(page, code) {
  await page.bringToFront();  // a page in the background stands still
  const tabs = (code - (currentCode.get(page) ?? 0) + 16) % 16;
  currentCode.set(page, code);
  await press(page, Array(tabs).fill('Tab').concat(['Enter']), 60);
}

// In kvedit, with a level open: paints the cell (0, 0) with tile code `code` and saves the level
// as level `number`.
async function saveLevel(page, number, code) {
  await paintFirstCell(page, code);
  await waitForPixels(page, cell(0, 0, code));
  const before = await page.evaluate(() => window.kvaplin.page.stored);
  await type(page, 's');
  await type(page, 'page ' + number + '\n');
  await type(page, number + '\n');
  await storesAfter(page, before);
}

// In obredit, with a picture open: paints the pixel (0, 0) with colour `colour` and saves a 2 x 2
// picture (the region's corner on the cursor's cell (0, 0)) as `name`.
async function savePicture(page, name, colour) {
  await paintFirstCell(page, colour);
  await waitForPixels(page, cell(0, 0, colour));
  const before = await page.evaluate(() => window.kvaplin.page.stored);
  await type(page, 's');
  await press(page, 'Enter', 80);
  await type(page, name + '\n');
  await storesAfter(page, before);
}

const levelCell = (bytes) => bytes.readInt16LE(8);

async function inContext(run) {
  const context = await site.browser.createBrowserContext();
  try {
    await run(context);
  } finally {
    await context.close();
  }
}

for (const order of [['obredit', 'kvedit'], ['kvedit', 'obredit']]) {
  test(`kvedit and obredit open side by side, saving ${order.join(' then ')}, keep both files`, () =>
    inContext(async (context) => {
      const kvedit = await openProgram(context, site.url + 'kvedit.html');
      const obredit = await openProgram(context, site.url + 'obredit.html');
      await kvedit.bringToFront();
      await kvedit.click('#files-button');
      await kvedit.waitForSelector('#file-list tr[data-name="zed.obr"]', {timeout: patience});
      await kvedit.focus('#screen');
      await type(kvedit, '13\n');
      await obredit.bringToFront();
      await type(obredit, 'novy.obr\n');
      for (const program of order) {
        if (program === 'kvedit') await saveLevel(kvedit, 13, 5);
        else await savePicture(obredit, 'muj.obr', 9);
      }
      // The other page's Files panel heard of the picture and lists it.
      await kvedit.waitForSelector('#file-list tr[data-name="muj.obr"]', {timeout: patience});
      const fresh = await openProgram(context, site.url + 'index.html');
      const names = await storedNames(fresh);
      assert.ok(names.includes('uroven13.ur') && names.includes('muj.obr'), names.join(' '));
      assert.equal(levelCell(await storedFile(fresh, 'uroven13.ur')), 5);
      const picture = await storedFile(fresh, 'muj.obr');
      assert.deepEqual([picture.length, picture.readFloatLE(0), picture.readInt16LE(8)], [16, 1, 9]);
      for (const name of (await bundledFile('files.json')).toString().match(/[a-z0-9]+\.(ur|obr)/g)) {
        assert.ok(names.includes(name), `the bundled ${name} is still there`);
      }
    }));
}

test('two kvedit pages save levels 13 and 14 in both orders, and each page reads the other\'s level', () =>
  inContext(async (context) => {
    const first = await openProgram(context, site.url + 'kvedit.html');
    const second = await openProgram(context, site.url + 'kvedit.html');
    // The second page saves 14 while the first has not opened a level yet; the first then opens
    // 14 and sees the second page's cell.
    await type(second, '14\n');
    await saveLevel(second, 14, 3);
    await first.bringToFront();
    await type(first, '14\n');
    await waitForPixels(first, cell(0, 0, 3));
    // The first saves 13 then 14 again, the second 13 after it: 13 is the second's (the later
    // write), 14 the first's.
    await saveLevel(first, 14, 5);
    await saveLevel(first, 13, 5);
    await saveLevel(second, 13, 6);
    assert.equal(levelCell(await storedFile(first, 'uroven13.ur')), 6);
    assert.equal(levelCell(await storedFile(first, 'uroven14.ur')), 5);
    assert.equal(levelCell(await storedFile(second, 'uroven14.ur')), 5);
  }));

async function fileAnywhere(page, name) {
  return page.evaluate((name) => ['/', '/play/', '/tmp/', '/home/'].some((directory) =>
    FS.analyzePath(directory + name).exists), name);
}

test('obredit names outside the play directory get the file error and no file is written', () =>
  inContext(async (context) => {
    // Saving as ../ven.obr: the error report, and no file of that name anywhere.
    const errors = [];
    let page = await openProgram(context, site.url + 'obredit.html', {errors});
    const namesBefore = await storedNames(page);
    await type(page, 'zed.obr\n');
    await sleep(300);
    await type(page, 's');
    await press(page, ['ArrowRight', 'Enter'], 80);
    await type(page, '../ven.obr\n');
    await page.waitForFunction(() => /Permission denied/.test(window.kvaplin.page.lastError), {timeout: patience});
    assert.ok(errors.some((line) => /^obredit: Permission denied/.test(line)), errors.join(' | '));
    assert.equal(await fileAnywhere(page, 'ven.obr'), false);
    assert.deepEqual(await storedNames(page), namesBefore);
    await page.close();

    // Opening ../x and /x at the start: the same.
    for (const name of ['../x', '/x']) {
      page = await openProgram(context, site.url + 'obredit.html');
      await type(page, name + '\n');
      await page.waitForFunction(() => /Permission denied/.test(window.kvaplin.page.lastError), {timeout: patience});
      assert.equal(await fileAnywhere(page, 'x'), false, name);
      assert.deepEqual(await storedNames(page), namesBefore, name);
      await page.close();
    }
  }));

test('the files of the older whole-directory layout are taken over once', () =>
  inContext(async (context) => {
    const picture = Buffer.from([0, 0, 0, 0, 0, 0, 0, 0, 12, 0]);  // 1 x 1 pixel of colour 12
    const level = Buffer.from(await bundledFile('uroven2.ur'));
    // Emscripten's IDBFS database of the mount point /play, as the older pages kept it: one
    // record per path in FILE_DATA, with a timestamp index.
    const blank = await context.newPage();
    await blank.goto(site.url + 'content/files.json');
    await blank.evaluate((picture, level) => new Promise((resolve, reject) => {
      const opening = indexedDB.open('/play', 21);
      opening.onupgradeneeded = () => {
        opening.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
      };
      opening.onerror = () => reject(opening.error);
      opening.onsuccess = () => {
        const transaction = opening.result.transaction('FILE_DATA', 'readwrite');
        const files = transaction.objectStore('FILE_DATA');
        const when = new Date(2026, 0, 2);
        files.put({timestamp: when, mode: 0o40777}, '/play');
        files.put({timestamp: when, mode: 0o100666, contents: new Uint8Array(picture)}, '/play/stary.obr');
        files.put({timestamp: when, mode: 0o100666, contents: new Uint8Array(level)}, '/play/uroven1.ur');
        files.put({timestamp: when, mode: 0o100666, contents: new Uint8Array(0)}, '/play/ohen.obr');
        transaction.oncomplete = () => {
          opening.result.close();
          resolve();
        };
      };
    }), Array.from(picture), Array.from(level));
    await blank.close();

    let page = await openProgram(context, site.url + 'kvaplin.html');
    assert.deepEqual(await storedFile(page, 'stary.obr'), picture);
    assert.deepEqual(await storedFile(page, 'uroven1.ur'), level, 'the older level 1 stays');
    assert.deepEqual(await storedFile(page, 'ohen.obr'), await bundledFile('ohen.obr'), 'an empty one is seeded');
    // Taken over once: a file removed from the store later does not come back.
    await page.evaluate(() => window.kvaplin.page.store.remove('stary.obr'));
    await page.close();
    page = await openProgram(context, site.url + 'kvaplin.html');
    assert.equal(await storedFile(page, 'stary.obr'), null);
    await page.close();
  }));
