// The play directory in the browser: seeded from the bundled files without overwriting (an empty
// file is replaced), the Files panel's download, upload and restore, and a bad uploaded level
// ending the game with its report on the page and in the browser's console.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFile, writeFile, mkdtemp, rm, readdir} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {serveSiteInBrowser, openProgram, press, siteDirectory, patience, sleep} from './lib.mjs';

const site = serveSiteInBrowser();
let scratch;
before(async () => {
  scratch = await mkdtemp(path.join(tmpdir(), 'kvaplin-files-'));
});
after(async () => {
  if (scratch) await rm(scratch, {recursive: true, force: true});
});

const bundledFile = (name) => readFile(path.join(siteDirectory, 'content', name));

async function playFile(page, name) {
  await page.evaluate(() => window.kvaplinPage.storing);
  return Buffer.from(await page.evaluate((name) => Array.from(FS.readFile('/play/' + name)), name));
}

async function openFilesPanel(page) {
  await page.click('#files-button');
  await page.waitForSelector('#file-list tbody tr[data-name="zed.obr"]', {timeout: patience});
}

// The Files panel's rows as {name: bytes}.
const listedFiles = (page) => page.$$eval('#file-list tbody tr', (rows) =>
  Object.fromEntries(rows.map((row) => [row.dataset.name, Number(row.cells[1].textContent)])));

test('the panel lists the seeded play directory, downloads a file and takes an upload', async () => {
  const page = await openProgram(site.browser, site.url + 'kvedit.html');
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
  assert.deepEqual(await playFile(page, 'uroven14.ur'), await bundledFile('uroven2.ur'));
  assert.equal((await listedFiles(page))['bad name.ur'], undefined);

  // It is kept in the browser: after a reload it is still there.
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplinPage.frameTimes.length > 0, {timeout: patience});
  assert.deepEqual(await playFile(page, 'uroven14.ur'), await bundledFile('uroven2.ur'));
  await page.close();
});

test('restoring a bundled file, and an emptied one seeded again', async () => {
  const page = await openProgram(site.browser, site.url + 'obredit.html');
  await openFilesPanel(page);
  const changed = path.join(scratch, 'zed.obr');
  await writeFile(changed, Buffer.from([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]));
  await (await page.$('#upload')).uploadFile(changed);
  await page.waitForFunction(() => /Uploaded: zed.obr/.test(document.getElementById('files-status').textContent),
                             {timeout: patience});
  assert.equal((await playFile(page, 'zed.obr')).length, 10);

  await page.click('#file-list tr[data-name="zed.obr"] button:nth-of-type(2)');
  await page.waitForFunction(() => /bundled file is back/.test(document.getElementById('files-status').textContent),
                             {timeout: patience});
  assert.deepEqual(await playFile(page, 'zed.obr'), await bundledFile('zed.obr'));

  // A file left empty is replaced by the bundled one when a page opens; a changed one stays.
  await page.evaluate(() => {
    FS.writeFile('/play/ohen.obr', new Uint8Array(0));
    FS.writeFile('/play/uroven3.ur', new Uint8Array([7, 7, 7]));
  });
  await page.evaluate(() => new Promise((resolve) => FS.syncfs(false, resolve)));
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplinPage.frameTimes.length > 0, {timeout: patience});
  assert.deepEqual(await playFile(page, 'ohen.obr'), await bundledFile('ohen.obr'));
  assert.deepEqual(await playFile(page, 'uroven3.ur'), Buffer.from([7, 7, 7]));
  await page.close();
});

test('a bad level ends the game with its report on the page and in the console', async () => {
  // A level file whose width is beyond the map: the game's report is "Subscript out of range".
  const bad = Buffer.alloc(4826);
  bad.writeFloatLE(60, 0);
  bad.writeFloatLE(60, 4);
  const errors = [];
  const page = await openProgram(site.browser, site.url + 'kvaplin.html', {errors});
  await page.evaluate((bytes) => FS.writeFile('/play/uroven1.ur', new Uint8Array(bytes)), Array.from(bad));
  await sleep(300);
  await press(page, 'Enter');
  await page.waitForFunction(() => /Subscript out of range/.test(window.kvaplinPage.lastError),
                             {timeout: patience});
  const report = /^kvaplin: Subscript out of range in module KVAPLIN +at address [0-9A-F]{4}:[0-9A-F]{4}/;
  assert.ok(errors.some((line) => report.test(line)), `the report's line reaches the console: ${errors.join(' | ')}`);
  // "Hit any key to return to system": a key ends the program with status 1. Keys that come
  // before the prompt's short pause is over are dropped, so the key is pressed until it ends.
  for (let waited = 0; waited < patience && !(await page.evaluate(() => window.kvaplinPage.ended)); waited += 500) {
    await press(page, 'x', 500);
  }
  await page.waitForFunction(() => window.kvaplinPage.ended, {timeout: patience});
  assert.equal(await page.evaluate(() => window.kvaplinPage.exitStatus), 1);
  assert.match(await page.$eval('#ended-text', (element) => element.textContent), /Subscript out of range/);
  assert.equal(await page.$eval('#ended', (element) => element.hidden), false);
  await page.close();
});
