// The language of the programs on the web pages: ?lang=en shows the English texts for one visit,
// the Language switch keeps its choice in the browser for all three programs, and the pages' own
// text stays English.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serveSiteInBrowser, openProgram, patience, sleep} from './lib.mjs';

const site = serveSiteInBrowser();

// Whether the text cells at (row, column) and (otherRow, otherColumn), counted from 1, show the same
// pixels: the same character.
async function sameCharacter(page, [row, column], [otherRow, otherColumn]) {
  return page.evaluate((a, b) => {
    const context = document.getElementById('screen').getContext('2d');
    const cell = ([r, c]) => Array.from(context.getImageData((c - 1) * 8, (r - 1) * 16, 8, 16).data).join();
    return cell(a) === cell(b);
  }, [row, column], [otherRow, otherColumn]);
}

// The menu's first entry: "Play KVAPLIN" in English, whose first letter is the P of KVAPLIN
// (row 10, columns 33 and 41); "Hrat KVAPLIN" in Czech. The second: "How to play " has an o in
// columns 34 and 38, "Instrukce   " an n and an r.
async function menuLanguage(page) {
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
  await sleep(300);
  const english = await sameCharacter(page, [10, 33], [10, 41]) && await sameCharacter(page, [12, 34], [12, 38]);
  const czech = !await sameCharacter(page, [10, 33], [10, 41]) && !await sameCharacter(page, [12, 34], [12, 38]);
  assert.ok(english !== czech, 'the menu is in one of the two languages');
  return english ? 'en' : 'cs';
}

async function switchState(page) {
  return page.evaluate(() => ({
    chosen: document.getElementById('language').value,
    options: Array.from(document.getElementById('language').options, (option) => option.title),
    stored: localStorage.getItem('kvaplin.language'),
    option: window.Module.arguments.join(' ').match(/--language \w+/)?.[0] ?? '',
  }));
}

test('?lang=en shows the English menu, and the language switch is kept for every program', async () => {
  const czech = await openProgram(site.browser, site.url + 'kvaplin.html');
  assert.equal(await menuLanguage(czech), 'cs');
  assert.deepEqual(await switchState(czech), {chosen: 'cs', options: ['Czech', 'English'], stored: null, option: ''});
  await czech.close();

  const english = await openProgram(site.browser, site.url + 'kvaplin.html?lang=en');
  assert.equal(await menuLanguage(english), 'en');
  assert.deepEqual(await switchState(english), {chosen: 'en', options: ['Czech', 'English'], stored: null,
                                                option: '--language en'});
  assert.equal(await english.$eval('#language', (select) => select.getAttribute('aria-label')), 'Language');
  await english.close();

  // The switch on a page without the query: the game starts again in English, and so does
  // every page after it.
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.select('#language', 'en')]);
  assert.equal(await menuLanguage(page), 'en');
  assert.deepEqual(await switchState(page), {chosen: 'en', options: ['Czech', 'English'], stored: 'en',
                                             option: '--language en'});
  const editor = await openProgram(site.browser, site.url + 'kvedit.html');
  assert.equal((await switchState(editor)).option, '--language en');
  await editor.close();

  // ?lang=cs wins over the kept choice for its visit; the switch back to Czech is kept too.
  const visit = await openProgram(site.browser, site.url + 'kvaplin.html?lang=cs');
  assert.equal(await menuLanguage(visit), 'cs');
  await visit.close();
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.select('#language', 'cs')]);
  assert.equal(await menuLanguage(page), 'cs');
  assert.deepEqual(await switchState(page), {chosen: 'cs', options: ['Czech', 'English'], stored: 'cs',
                                             option: '--language cs'});
  await page.close();
});
