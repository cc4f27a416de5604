// The game page's "Responsive keys" switch: kept in the browser, it starts the game with
// --responsive-keys, and off again without it.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serveSiteInBrowser, openProgram, patience} from './lib.mjs';

const site = serveSiteInBrowser();

async function switchState(page) {
  return page.evaluate(() => ({
    shown: !document.getElementById('responsive-keys-switch').hidden,
    checked: document.getElementById('responsive-keys').checked,
    stored: localStorage.getItem('kvaplin.responsiveKeys'),
    option: window.Module.arguments.includes('--responsive-keys'),
  }));
}

async function toggleAndWaitForTheRestart(page) {
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#responsive-keys')]);
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                             {timeout: patience});
}

test('the responsive keys switch is kept in the browser and passes the option to the game', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  assert.deepEqual(await switchState(page), {shown: true, checked: false, stored: null, option: false});

  await toggleAndWaitForTheRestart(page);
  assert.deepEqual(await switchState(page), {shown: true, checked: true, stored: '1', option: true});

  // Another page of the game in the same browser starts with it too.
  const other = await openProgram(site.browser, site.url + 'kvaplin.html?level=2');
  assert.deepEqual(await switchState(other), {shown: true, checked: true, stored: '1', option: true});
  await other.close();

  await toggleAndWaitForTheRestart(page);
  assert.deepEqual(await switchState(page), {shown: true, checked: false, stored: null, option: false});

  const editor = await openProgram(site.browser, site.url + 'kvedit.html');
  assert.equal(await editor.evaluate(() => document.getElementById('responsive-keys-switch').hidden), true);
  await editor.close();
  await page.close();
});
