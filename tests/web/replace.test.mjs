// The Files panel never replaces a stored file the player may want without asking: an upload over
// a stored file with other bytes, and "Restore the bundled file" over one that is not damaged, ask
// in the page's dialog (Replace / Keep the stored file, Esc keeps); an identical upload, an empty
// stored file and a damaged one are not asked about.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFile, writeFile, mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {serveSiteInBrowser, openProgram, siteDirectory, patience, sleep, storedFile, storeFile} from './lib.mjs';

const site = serveSiteInBrowser();
let scratch;
before(async () => {
  scratch = await mkdtemp(path.join(tmpdir(), 'kvaplin-replace-'));
});
after(async () => {
  if (scratch) await rm(scratch, {recursive: true, force: true});
});

const bundledFile = (name) => readFile(path.join(siteDirectory, 'content', name));

// A copy of a bundled level with one tile code changed, as the player's own edit.
async function editedLevel(name, code) {
  const bytes = Buffer.from(await bundledFile(name));
  bytes.writeInt16LE(code, 8);
  return bytes;
}

async function openFilesPanel(page) {
  await page.click('#files-button');
  await page.waitForSelector('#file-list tbody tr[data-name="uroven1.ur"]', {timeout: patience});
}

const questionCount = (page) => page.evaluate(() => window.kvaplin.page.questions.length);
const statusLine = (page) => page.$eval('#files-status', (element) => element.textContent);

// Waits for question number `count` (from 1) and answers what the page shows of it.
async function waitForQuestion(page, count) {
  await page.waitForFunction((count) => window.kvaplin.page.questions.length === count &&
                             document.getElementById('replace-question').open, {timeout: patience}, count);
  return page.evaluate(() => ({
    text: document.querySelector('#replace-question p').textContent,
    focused: document.activeElement.id,
  }));
}

const answers = {
  escape: (page) => page.keyboard.press('Escape'),
  keep: (page) => page.click('#replace-keep'),
  replace: (page) => page.click('#replace-yes'),
};

// Answers the open question; waits until it is closed (or the next one is asked).
async function answer(page, how) {
  const asked = await questionCount(page);
  await answers[how](page);
  await page.waitForFunction((asked) => !document.getElementById('replace-question').open ||
                             window.kvaplin.page.questions.length > asked, {timeout: patience}, asked);
}

// Uploads files given as {name: bytes} at once.
async function upload(page, files) {
  const paths = [];
  for (const [name, bytes] of Object.entries(files)) {
    const file = path.join(scratch, name);
    await writeFile(file, bytes);
    paths.push(file);
  }
  await page.evaluate(() => { document.getElementById('files-status').textContent = ''; });
  await (await page.$('#upload')).uploadFile(...paths);
}

const waitForStatus = (page, pattern) => page.waitForFunction(
  (source) => new RegExp(source).test(document.getElementById('files-status').textContent),
  {timeout: patience}, pattern.source);

const when = '\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d';

test('an upload over a stored file with other bytes asks, and only Replace replaces it', async () => {
  const page = await openProgram(site.browser, site.url + 'kvedit.html');
  const edited = await editedLevel('uroven1.ur', 3);
  const uploaded = await bundledFile('uroven2.ur');
  await storeFile(page, 'uroven1.ur', edited);
  await openFilesPanel(page);

  let asked = 0;
  for (const how of ['escape', 'keep']) {
    await upload(page, {'uroven1.ur': uploaded});
    const question = await waitForQuestion(page, ++asked);
    assert.match(question.text, new RegExp(`^uroven1\\.ur is already stored \\(4826 bytes, changed ${when}\\)\\. ` +
                                           'Replace it with the uploaded file \\(4826 bytes\\)\\?'));
    assert.equal(question.focused, 'replace-keep', 'keeping is where the keys are');
    const keysBefore = await page.evaluate(() => window.kvaplin.page.keysPressed);
    await answer(page, how);
    assert.equal(await page.evaluate(() => window.kvaplin.page.keysPressed), keysBefore, 'the answer is not a key of kvedit');
    await waitForStatus(page, /^uroven1\.ur: the stored file is kept\.$/);
    assert.deepEqual(await storedFile(page, 'uroven1.ur'), edited, `${how}: the stored bytes as they were`);
    // The answer leaves the keys in the Files panel, where the player works.
    await page.waitForFunction(() => document.getElementById('files').contains(document.activeElement),
                               {timeout: patience});
  }

  // Another page stores the file while the question is open: Replace then asks about that file.
  await upload(page, {'uroven1.ur': uploaded});
  await waitForQuestion(page, ++asked);
  const otherPage = await editedLevel('uroven1.ur', 5);
  await storeFile(page, 'uroven1.ur', otherPage);
  await answer(page, 'replace');
  await waitForQuestion(page, ++asked);
  await answer(page, 'keep');
  await waitForStatus(page, /kept/);
  assert.deepEqual(await storedFile(page, 'uroven1.ur'), otherPage, 'the other page\'s file is kept');

  await upload(page, {'uroven1.ur': uploaded});
  await waitForQuestion(page, ++asked);
  await answer(page, 'replace');
  await waitForStatus(page, /^Uploaded: uroven1\.ur\.$/);
  assert.deepEqual(await storedFile(page, 'uroven1.ur'), uploaded);

  // The same bytes again: nothing to ask.
  await upload(page, {'uroven1.ur': uploaded});
  await waitForStatus(page, /^Uploaded: uroven1\.ur \(the same as the stored file\)\.$/);
  assert.equal(await questionCount(page), asked);
  await page.close();
});

test('several files uploaded at once: a question for each stored file they would replace', async () => {
  const page = await openProgram(site.browser, site.url + 'obredit.html');
  const edited = await editedLevel('uroven2.ur', 4);
  await storeFile(page, 'uroven2.ur', edited);
  await storeFile(page, 'uroven3.ur', await editedLevel('uroven3.ur', 4));
  await storeFile(page, 'ohen.obr', Buffer.alloc(0));  // an empty file holds nothing to lose
  await openFilesPanel(page);
  const level = await bundledFile('uroven4.ur');
  const picture = await bundledFile('zed.obr');
  await upload(page, {'uroven2.ur': level, 'uroven16.ur': level, 'ohen.obr': picture, 'uroven3.ur': level});

  const first = await waitForQuestion(page, 1);
  assert.match(first.text, /^uroven2\.ur is already stored/);
  await answer(page, 'keep');
  const second = await waitForQuestion(page, 2);
  assert.match(second.text, /^uroven3\.ur is already stored/);
  await answer(page, 'replace');
  await waitForStatus(page, /^uroven2\.ur: the stored file is kept\. Uploaded: uroven16\.ur, ohen\.obr, uroven3\.ur\.$/);
  assert.equal(await questionCount(page), 2);
  assert.deepEqual(await storedFile(page, 'uroven2.ur'), edited);
  for (const [name, bytes] of [['uroven16.ur', level], ['ohen.obr', picture], ['uroven3.ur', level]]) {
    assert.deepEqual(await storedFile(page, name), bytes, name);
  }
  await page.close();
});

// Clicks a row's "Restore the bundled file" as the list shows it now.
const restore = (page, name) => page.waitForFunction((name) => {
  const button = Array.from(document.querySelectorAll(`#file-list tr[data-name="${name}"] button`))
    .find((element) => element.textContent === 'Restore the bundled file');
  if (button) button.click();
  return Boolean(button);
}, {timeout: patience}, name);

test('Restore asks before it replaces a stored file that is not damaged', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  const edited = await editedLevel('uroven1.ur', 3);
  await storeFile(page, 'uroven1.ur', edited);
  await openFilesPanel(page);

  await restore(page, 'uroven1.ur');
  const question = await waitForQuestion(page, 1);
  assert.match(question.text, new RegExp(`^uroven1\\.ur is stored \\(4826 bytes, changed ${when}\\) and is not ` +
                                         'damaged\\. Replace it with the bundled file\\?'));
  await answer(page, 'escape');
  await waitForStatus(page, /^uroven1\.ur: the stored file is kept\.$/);
  assert.deepEqual(await storedFile(page, 'uroven1.ur'), edited);

  await restore(page, 'uroven1.ur');
  await waitForQuestion(page, 2);
  await answer(page, 'replace');
  await waitForStatus(page, /^uroven1\.ur: the bundled file is back\.$/);
  assert.deepEqual(await storedFile(page, 'uroven1.ur'), await bundledFile('uroven1.ur'));

  // Nothing to ask: the bundled file itself, a damaged file (the programs cannot read it whole,
  // and its row says so beside the button), an empty one.
  await restore(page, 'uroven1.ur');
  await waitForStatus(page, /^uroven1\.ur: the stored file is the bundled one\.$/);
  const damaged = (await bundledFile('uroven2.ur')).subarray(0, 4000);
  await storeFile(page, 'uroven2.ur', damaged);
  await page.waitForSelector('#file-list tr[data-name="uroven2.ur"][data-damaged="true"]', {timeout: patience});
  await restore(page, 'uroven2.ur');
  await waitForStatus(page, /^uroven2\.ur: the bundled file is back\.$/);
  await storeFile(page, 'uroven3.ur', Buffer.alloc(0));
  await page.waitForSelector('#file-list tr[data-name="uroven3.ur"][data-damaged="true"]', {timeout: patience});
  await restore(page, 'uroven3.ur');
  await waitForStatus(page, /^uroven3\.ur: the bundled file is back\.$/);
  assert.deepEqual(await storedFile(page, 'uroven2.ur'), await bundledFile('uroven2.ur'));
  assert.deepEqual(await storedFile(page, 'uroven3.ur'), await bundledFile('uroven3.ur'));
  assert.equal(await questionCount(page), 2);
  await sleep(100);
  await page.close();
});
