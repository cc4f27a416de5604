// The game page with a level that is not there, and the offer to continue at the highest level
// the game has reached.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serveSiteInBrowser, openProgram, press, patience} from './lib.mjs';

const site = serveSiteInBrowser();

test('a level that is not there is refused with a message naming its file and a link to level 1', async () => {
  const page = await site.browser.newPage();
  await page.goto(site.url + 'kvaplin.html?level=13', {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin?.page.ended, {timeout: patience});
  assert.equal(await page.evaluate(() => window.kvaplin.page.exitStatus), 2);
  assert.equal(await page.evaluate(() => window.kvaplin.page.frameTimes.length), 0, 'no frame was shown');
  assert.equal(await page.$eval('#ended-text', (element) => element.textContent),
               'kvaplin: uroven13.ur: there is no such level file');
  assert.equal(await page.$eval('#ended-first-level', (element) => element.hidden), false);
  assert.equal(await page.$eval('#ended-first-level', (element) => element.getAttribute('href')), 'kvaplin.html');
  assert.equal(await page.evaluate(async () => {
    await window.kvaplin.page.storing;
    return FS.analyzePath('/play/uroven13.ur').exists || (await window.kvaplin.page.store.read('uroven13.ur')) !== null;
  }), false, 'no level file was created');
  await page.close();
});

test('a level started from the query is not kept as reached: only a level won to is', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html?level=2');
  const shown = await page.evaluate(() => window.kvaplin.page.frameTimes.length);
  await press(page, 'Enter');  // "Hrat KVAPLIN": level 2 starts
  // Level 2's intro is drawn after the level start, where a level reached is kept.
  await page.waitForFunction((before) => window.kvaplin.page.frameTimes.length > before, {timeout: patience}, shown);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.equal(await page.evaluate(async () => {
    await window.kvaplin.page.storing;
    return window.kvaplin.page.store.read('postup.txt');
  }), null);
  await page.close();
});

test('the start page offers to continue at the level kept in the play directory', async () => {
  // The game keeps the highest level reached in postup.txt; here it is put there as the game would.
  const keep = (page, text) => page.evaluate(async (text) => {
    await window.kvaplin.page.store.write('postup.txt', new TextEncoder().encode(text));
  }, text);
  let page = await openProgram(site.browser, site.url + 'index.html');
  await keep(page, '1\n');
  await page.close();
  page = await openProgram(site.browser, site.url + 'index.html');
  await page.waitForFunction(() => window.kvaplin.page.levelReached === 1, {timeout: patience});
  assert.equal(await page.$eval('#continue', (element) => element.hidden), true, 'level 1 is no offer');
  await keep(page, '6\n');
  await page.goto(site.url + 'index.html', {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin?.page.levelReached === 6, {timeout: patience});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                             {timeout: patience});
  assert.equal(await page.$eval('#continue', (element) => element.hidden), false);
  assert.equal(await page.$eval('#continue', (element) => element.textContent), 'Continue at level 6');
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#continue')]);
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                             {timeout: patience});
  assert.ok(page.url().endsWith('kvaplin.html?continue=1'), page.url());
  assert.ok(await page.evaluate(() => window.Module.arguments.includes('--continue')));
  assert.equal(await page.evaluate(() => window.kvaplin.page.ended), false, 'the game runs');
  await page.close();
});

test('the offer to continue reads the progress file as the game does', async () => {
  // The game takes the first line alone (CR LF too): level 7, whatever follows.
  let page = await openProgram(site.browser, site.url + 'index.html');
  await page.evaluate(async () => {
    await window.kvaplin.page.store.write('postup.txt', new TextEncoder().encode('7\r\nx'));
  });
  await page.close();
  page = await openProgram(site.browser, site.url + 'index.html');
  await page.waitForFunction(() => window.kvaplin.page.levelReached === 7, {timeout: patience});
  assert.equal(await page.evaluate(() => window.kvaplin.page.levelReached), 7);
  assert.equal(await page.$eval('#continue', (element) => element.hidden), false);
  assert.equal(await page.$eval('#continue', (element) => element.textContent), 'Continue at level 7');
  // The page's own highest level, for messages before any program runs, is the program's.
  const [pages, programs] = await page.evaluate(async () => {
    const checker = await import(new URL('file_checker.js', location.href).href);
    return [checker.highestLevel, (await checker.fileChecker())._kv_highest_level()];
  });
  assert.equal(pages, programs);
  assert.equal(programs, 99);
  await page.close();
});
