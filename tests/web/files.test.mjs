// The play directory in the browser: seeded from the bundled files without overwriting (an empty
// file is replaced), the Files panel's download, upload (checked by the programs' readers), its
// marks on damaged files and restore, and a bad stored level ending the game with its report on
// the page and in the browser's console.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFile, writeFile, mkdtemp, rm, readdir} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {serveSiteInBrowser, openProgram, press, siteDirectory, patience, sleep, storedFile, storeFile, fetched,
        waitForPixels} from './lib.mjs';

const site = serveSiteInBrowser();
let scratch;
before(async () => {
  scratch = await mkdtemp(path.join(tmpdir(), 'kvaplin-files-'));
});
after(async () => {
  if (scratch) await rm(scratch, {recursive: true, force: true});
});

const bundledFile = (name) => readFile(path.join(siteDirectory, 'content', name));

async function openFilesPanel(page) {
  await page.click('#files-button');
  await page.waitForSelector('#file-list tbody tr[data-name="zed.obr"]', {timeout: patience});
}

function randomBytes(count) {
  const bytes = Buffer.alloc(count);
  for (let i = 0; i < count; i++) bytes[i] = Math.floor(Math.random() * 256);
  return bytes;
}

// A level file of the editors' 4826 bytes with the given header.
function levelWithHeader(width, height) {
  const bytes = Buffer.alloc(4826);
  bytes.writeFloatLE(width, 0);
  bytes.writeFloatLE(height, 4);
  return bytes;
}

// A picture file: the header (highest x and y), then `pixels` pixels of colour 5.
function pictureBytes(width, height, pixels) {
  const bytes = Buffer.alloc(8 + 2 * pixels);
  bytes.writeFloatLE(width, 0);
  bytes.writeFloatLE(height, 4);
  for (let i = 0; i < pixels; i++) bytes.writeInt16LE(5, 8 + 2 * i);
  return bytes;
}

// The Files panel's rows as {name: bytes}.
const listedFiles = (page) => page.$$eval('#file-list tbody tr', (rows) =>
  Object.fromEntries(rows.map((row) => [row.dataset.name, Number(row.cells[1].textContent)])));

test('the panel lists the seeded play directory, downloads a file and takes an upload', async () => {
  const page = await openProgram(site.browser, site.url + 'kvedit.html');
  assert.equal(await fetched(page, 'files_panel.js'), false, 'the panel\'s module comes when the panel opens');
  await openFilesPanel(page);
  const names = JSON.parse(await readFile(path.join(siteDirectory, 'content', 'files.json'), 'utf8'));
  const listed = await listedFiles(page);
  for (const name of names) assert.equal(listed[name], (await bundledFile(name)).length, name);

  // Download: the browser saves the file's bytes under its name.
  const downloads = path.join(scratch, 'downloads');
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.click('#file-list tr[data-name="uroven1.ur"] button');
  const downloaded = path.join(downloads, 'uroven1.ur');
  for (let waited = 0; waited < patience; waited += 100) {
    if ((await readdir(downloads).catch(() => [])).includes('uroven1.ur')) break;
    await sleep(100);
  }
  await sleep(200);
  assert.deepEqual(await readFile(downloaded), await bundledFile('uroven1.ur'));

  // Upload: a level under a new name is stored in the play directory; a name with a blank is
  // not taken.
  const uploaded = path.join(scratch, 'uroven14.ur');
  await writeFile(uploaded, await bundledFile('uroven2.ur'));
  const refused = path.join(scratch, 'bad name.ur');
  await writeFile(refused, 'x');
  const input = await page.$('#upload');
  await input.uploadFile(refused);
  await page.waitForFunction(() => /not taken/.test(document.getElementById('files-status').textContent),
                             {timeout: patience});
  await input.uploadFile(uploaded);
  await page.waitForSelector('#file-list tr[data-name="uroven14.ur"]', {timeout: patience});
  assert.deepEqual(await storedFile(page, 'uroven14.ur'), await bundledFile('uroven2.ur'));
  assert.equal((await listedFiles(page))['bad name.ur'], undefined);

  // It is kept in the browser: after a reload it is still there.
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
  assert.deepEqual(await storedFile(page, 'uroven14.ur'), await bundledFile('uroven2.ur'));
  await page.close();
});

// The status line in the player's words, and the readers' details behind its toggle.
const statusParts = (page) => page.$eval('#files-status', (element) => ({
  line: Array.from(element.childNodes).filter((node) => node.nodeType === Node.TEXT_NODE)
    .map((node) => node.textContent).join(''),
  details: Array.from(element.querySelectorAll('details p'), (line) => line.textContent),
}));

test('an upload that the game or an editor would not read whole is refused with the reason', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  await openFilesPanel(page);
  const input = await page.$('#upload');
  const cases = [
    // 5,120 random bytes as level 1: refused for their size, or for their header when that is
    // beyond the map.
    {name: 'uroven1.ur', bytes: randomBytes(5120),
     reason: /^uroven1\.ur: (5120 bytes, but a level file|its header gives a level of)/},
    // A level of the right size whose header's width is beyond the map's 51 columns.
    {name: 'uroven1.ur', bytes: levelWithHeader(60, 48), reason: /^uroven1\.ur: its header gives a level of 60 × 48/},
    // A 10 x 10 picture header with only 50 pixels.
    {name: 'zed.obr', bytes: pictureBytes(9, 9, 50), reason: /^zed\.obr: 108 bytes, but a picture of this header needs 208/},
  ];
  for (const {name, bytes, reason} of cases) {
    const file = path.join(scratch, name);
    await writeFile(file, bytes);
    await input.uploadFile(file);
    await page.waitForFunction(() => /not taken/.test(document.getElementById('files-status').textContent),
                               {timeout: patience});
    const {line, details} = await statusParts(page);
    assert.equal(line, `${name} is not taken: it is not a ${name.endsWith('.ur') ? 'level' : 'picture'} the game and ` +
                       `the ${name.endsWith('.ur') ? 'level' : 'picture'} editor can read.`);
    assert.equal(details.length, 1);
    assert.match(details[0], reason);
    await page.evaluate(() => { document.getElementById('files-status').textContent = ''; });
  }
  assert.deepEqual(await storedFile(page, 'uroven1.ur'), await bundledFile('uroven1.ur'), 'level 1 is as it was');
  assert.deepEqual(await storedFile(page, 'zed.obr'), await bundledFile('zed.obr'));

  // A sound picture under a new name is taken.
  const good = path.join(scratch, 'muj.obr');
  await writeFile(good, pictureBytes(1, 1, 4));
  await input.uploadFile(good);
  await page.waitForFunction(() => /Uploaded: muj.obr/.test(document.getElementById('files-status').textContent),
                             {timeout: patience});
  assert.deepEqual(await storedFile(page, 'muj.obr'), pictureBytes(1, 1, 4));
  await page.close();
});

test('the panel marks a damaged stored file, restores it, and an emptied one is seeded again', async () => {
  const page = await openProgram(site.browser, site.url + 'obredit.html');
  await storeFile(page, 'zed.obr', Buffer.from([0, 0, 0x20, 0x41, 0, 0, 0x20, 0x41, 9, 0]));  // 11 x 11, one pixel
  await openFilesPanel(page);
  await page.waitForSelector('#file-list tr[data-name="zed.obr"][data-damaged="true"]', {timeout: patience});
  const state = await page.$eval('#file-list tr[data-name="zed.obr"] td:nth-child(3)', (cell) => ({
    line: cell.firstChild.textContent, detail: cell.querySelector('details').textContent}));
  assert.equal(state.line, 'damaged: it is not a picture the game and the picture editor can read ');
  assert.match(state.detail, /^details10 bytes, but a picture of this header needs 250 bytes/);
  assert.equal(await page.$('#file-list tr[data-name="ohen.obr"][data-damaged]'), null, 'a sound file is not marked');

  await page.click('#file-list tr[data-name="zed.obr"] button:nth-of-type(2)');
  await page.waitForFunction(() => /bundled file is back/.test(document.getElementById('files-status').textContent),
                             {timeout: patience});
  assert.deepEqual(await storedFile(page, 'zed.obr'), await bundledFile('zed.obr'));

  await page.waitForSelector('#file-list tr[data-name="zed.obr"]:not([data-damaged])', {timeout: patience});

  // A file left empty is replaced by the bundled one when a page opens; a changed one stays.
  await storeFile(page, 'ohen.obr', Buffer.alloc(0));
  await storeFile(page, 'uroven3.ur', Buffer.from([7, 7, 7]));
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
  assert.deepEqual(await storedFile(page, 'ohen.obr'), await bundledFile('ohen.obr'));
  assert.deepEqual(await storedFile(page, 'uroven3.ur'), Buffer.from([7, 7, 7]));
  await page.close();
});

test('a bad level ends the game with its report on the page and in the console', async () => {
  // A level file whose width is beyond the map: the game's report is "Subscript out of range".
  const bad = Buffer.alloc(4826);
  bad.writeFloatLE(60, 0);
  bad.writeFloatLE(60, 4);
  const errors = [];
  const page = await openProgram(site.browser, site.url + 'kvaplin.html', {errors});
  await storeFile(page, 'uroven1.ur', bad);
  await sleep(300);
  await press(page, 'Enter');
  await page.waitForFunction(() => /Subscript out of range/.test(window.kvaplin.page.lastError),
                             {timeout: patience});
  const report = /^kvaplin: Subscript out of range in module KVAPLIN +at address [0-9A-F]{4}:[0-9A-F]{4}/;
  assert.ok(errors.some((line) => report.test(line)), `the report's line reaches the console: ${errors.join(' | ')}`);
  // "Hit any key to return to system": a key ends the program with status 1. Keys that come
  // before the prompt's short pause is over are dropped, so the key is pressed until it ends.
  for (let waited = 0; waited < patience && !(await page.evaluate(() => window.kvaplin.page.ended)); waited += 500) {
    await press(page, 'x', 500);
  }
  await page.waitForFunction(() => window.kvaplin.page.ended, {timeout: patience});
  assert.equal(await page.evaluate(() => window.kvaplin.page.exitStatus), 1);
  assert.match(await page.$eval('#ended-text', (element) => element.textContent), /Subscript out of range/);
  assert.equal(await page.$eval('#ended', (element) => element.hidden), false);
  await page.close();
});

// Clicks `label` in the row of `name` and answers the question that follows with `yes` or Keep.
async function rowAction(page, name, label, answer) {
  const selector = `#file-list tr[data-name="${name}"] button`;
  await page.waitForFunction((selector, label) => Array.from(document.querySelectorAll(selector))
    .some((button) => button.textContent === label), {timeout: patience}, selector, label);
  await page.$$eval(selector, (buttons, label) => buttons.find((button) => button.textContent === label).click(), label);
  await page.waitForFunction(() => document.getElementById('replace-question').open, {timeout: patience});
  await page.click(answer === 'yes' ? '#replace-yes' : '#replace-keep');
}

test('Delete asks, removes the file for the running program too, and a bundled file comes back', async () => {
  // Level 13 is no bundled level: the game is started at it, and it is deleted before the game
  // reads it. The game then finds no level 13: that is the end of the run of levels (its closing
  // screen is green all over).
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  await storeFile(page, 'uroven13.ur', await bundledFile('uroven1.ur'));
  await storeFile(page, 'uroven1.ur', levelWithHeader(60, 48));
  await page.goto(site.url + 'kvaplin.html?level=13', {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0, {timeout: patience});
  await openFilesPanel(page);

  // The rows in number order.
  const levels = (await page.$$eval('#file-list tbody tr', (rows) => rows.map((row) => row.dataset.name)))
    .filter((name) => /^uroven[0-9]+\.ur$/.test(name)).map((name) => Number(name.slice(6, -3)));
  assert.deepEqual(levels.slice(0, 13), Array.from({length: 13}, (_, i) => i + 1));
  assert.deepEqual(levels, [...levels].sort((a, b) => a - b));

  // Keep leaves it; Delete removes it from the store and from the program's own files.
  await rowAction(page, 'uroven13.ur', 'Delete', 'keep');
  await page.waitForFunction(() => document.getElementById('files-status').textContent === 'uroven13.ur: the stored file is kept.',
                             {timeout: patience});
  assert.deepEqual(await storedFile(page, 'uroven13.ur'), await bundledFile('uroven1.ur'));
  await rowAction(page, 'uroven13.ur', 'Delete', 'yes');
  await page.waitForFunction(() => document.getElementById('files-status').textContent === 'uroven13.ur: deleted.',
                             {timeout: patience});
  await page.waitForFunction(() => !document.querySelector('#file-list tr[data-name="uroven13.ur"]'), {timeout: patience});
  assert.equal(await storedFile(page, 'uroven13.ur'), null);
  assert.equal(await page.evaluate(() => FS.analyzePath('/play/uroven13.ur').exists), false);
  await page.focus('#screen');
  await press(page, 'Enter');  // "Hrat KVAPLIN"
  await waitForPixels(page, [[2, 2, 2], [600, 440, 2]]);  // colour 2, green

  // A bundled level deleted is the bundled one again, and the next action clears the line.
  await rowAction(page, 'uroven1.ur', 'Delete', 'yes');
  await page.waitForFunction(() => document.getElementById('files-status').textContent ===
                             'uroven1.ur: deleted; the bundled file is back.', {timeout: patience});
  assert.deepEqual(await storedFile(page, 'uroven1.ur'), await bundledFile('uroven1.ur'));
  await page.waitForFunction(() => {  // Download, once the list shows it again
    const download = document.querySelector('#file-list tr[data-name="zed.obr"] button');
    download?.click();
    return Boolean(download);
  }, {timeout: patience});
  assert.equal(await page.$eval('#files-status', (element) => element.textContent), '');
  await page.close();
});
