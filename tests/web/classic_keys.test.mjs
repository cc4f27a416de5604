// The game page's "Classic keys" switch: kept in the browser, it starts the game with
// --classic-keys, and off again without it (the responsive keys, the game's default). A player who
// had turned the earlier "Responsive keys" switch off by hand starts with the classic keys.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {KnownDevices} from 'puppeteer-core';
import {serveSiteInBrowser, openProgram, patience} from './lib.mjs';

const site = serveSiteInBrowser();

async function switchState(page) {
  return page.evaluate(() => ({
    shown: !document.getElementById('classic-keys-switch').hidden,
    checked: document.getElementById('classic-keys').checked,
    stored: localStorage.getItem('kvaplin.classicKeys'),
    option: window.Module.arguments.includes('--classic-keys'),
  }));
}

const programStarted = (page) => page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                                                      {timeout: patience});

async function toggleAndWaitForTheRestart(page) {
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#classic-keys')]);
  await programStarted(page);
}

test('the classic keys switch is kept in the browser and passes the option to the game', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  assert.deepEqual(await switchState(page), {shown: true, checked: false, stored: null, option: false});

  await toggleAndWaitForTheRestart(page);
  assert.deepEqual(await switchState(page), {shown: true, checked: true, stored: '1', option: true});

  // Another page of the game in the same browser starts with it too.
  const other = await openProgram(site.browser, site.url + 'kvaplin.html?level=2');
  assert.deepEqual(await switchState(other), {shown: true, checked: true, stored: '1', option: true});
  await other.close();

  await toggleAndWaitForTheRestart(page);
  assert.deepEqual(await switchState(page), {shown: true, checked: false, stored: '0', option: false});

  // The earlier switch, turned off by hand, until this one is set.
  await page.evaluate(() => {
    localStorage.removeItem('kvaplin.classicKeys');
    localStorage.setItem('kvaplin.responsiveKeys.chosen', '1');
  });
  const before = await openProgram(site.browser, site.url + 'kvaplin.html');
  assert.deepEqual(await switchState(before), {shown: true, checked: true, stored: null, option: true});
  await before.evaluate(() => localStorage.removeItem('kvaplin.responsiveKeys.chosen'));
  await before.close();

  const editor = await openProgram(site.browser, site.url + 'kvedit.html');
  assert.equal(await editor.evaluate(() => document.getElementById('classic-keys-switch').hidden), true);
  await editor.close();
  await page.close();
});

test('on a touch screen the switch set by a tap holds after a reload', async () => {
  const page = await site.browser.newPage();
  await page.emulate(KnownDevices['Pixel 5']);
  await page.goto(site.url + 'kvaplin.html', {waitUntil: 'load'});
  await programStarted(page);
  await page.evaluate(() => localStorage.removeItem('kvaplin.classicKeys'));
  await page.reload({waitUntil: 'load'});
  await programStarted(page);
  assert.deepEqual(await switchState(page), {shown: true, checked: false, stored: null, option: false});

  // (A phone's header holds its switches under the Menu button.)
  if (await page.$eval('#classic-keys', (box) => box.getClientRects().length === 0)) await page.tap('#page-menu');
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.tap('#classic-keys')]);
  await programStarted(page);
  assert.deepEqual(await switchState(page), {shown: true, checked: true, stored: '1', option: true});
  await page.reload({waitUntil: 'load'});
  await programStarted(page);
  assert.deepEqual(await switchState(page), {shown: true, checked: true, stored: '1', option: true});
  await page.evaluate(() => localStorage.removeItem('kvaplin.classicKeys'));
  await page.close();
});
