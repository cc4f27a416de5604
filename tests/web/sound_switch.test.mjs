// The game page's "Sound" switch is kept in the browser as "Classic keys" is: set once, every
// later page of the game starts with the sound (the option --sound and the page's Web Audio);
// the query's ?sound=0 or ?sound=1 holds for its own visit only.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serveSiteInBrowser, openProgram, patience} from './lib.mjs';

const site = serveSiteInBrowser();

const switchState = (page) => page.evaluate(() => ({
  checked: document.getElementById('sound').checked,
  stored: localStorage.getItem('kvaplin.sound'),
  option: ['--sound', '--no-sound'].find((option) => window.Module.arguments.includes(option)) ?? null,
  sound: window.Module.sound,
}));

async function toggleAndWaitForTheRestart(page) {
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#sound')]);
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0, {timeout: patience});
}

test('the sound switch is kept in the browser; the query sets it for one visit', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  assert.deepEqual(await switchState(page), {checked: false, stored: null, option: null, sound: false});

  await toggleAndWaitForTheRestart(page);
  assert.deepEqual(await switchState(page), {checked: true, stored: '1', option: '--sound', sound: true});

  // Another page of the game starts with the sound; ?sound=0 is silent for its visit alone.
  const other = await openProgram(site.browser, site.url + 'kvaplin.html?level=2');
  assert.deepEqual(await switchState(other), {checked: true, stored: '1', option: '--sound', sound: true});
  await other.goto(site.url + 'kvaplin.html?sound=0', {waitUntil: 'load'});
  await other.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0, {timeout: patience});
  assert.deepEqual(await switchState(other), {checked: false, stored: '1', option: '--no-sound', sound: false});
  await other.close();

  await toggleAndWaitForTheRestart(page);
  assert.deepEqual(await switchState(page), {checked: false, stored: '0', option: null, sound: false});
  const later = await openProgram(site.browser, site.url + 'kvaplin.html?sound=1');
  assert.deepEqual(await switchState(later), {checked: true, stored: '0', option: '--sound', sound: true});
  await later.close();
  await page.close();
});
