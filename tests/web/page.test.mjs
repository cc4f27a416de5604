// The page around a program: a query the program cannot take is answered in page words with a
// way back; the keys go back to the program after page controls and a lost focus is shown; a
// hidden page's program stands still; the sound switch asks before it ends a game in progress;
// the end box sits under the last screen; each page has its title, icon and keys, and a page
// opened as a file says how to serve it.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';
import path from 'node:path';
import {serveSiteInBrowser, openProgram, press, waitForPixels, siteDirectory, patience, sleep, countTicks, ticks} from './lib.mjs';

const site = serveSiteInBrowser();

// The play screen of a new game: the light green window frame, the dark grey around it.
const playScreen = [[94, 64, 10], [546, 416, 10], [50, 50, 8]];

async function newPage() {
  const page = await site.browser.newPage();
  await page.setViewport({width: 1400, height: 1100});
  return page;
}

test('a query the program cannot take says what is wrong and links to the page without it', async () => {
  const cases = [
    ['kvaplin.html?level=abc', "There is no level 'abc'; levels are 1 to 99.", 'kvaplin.html'],
    ['kvaplin.html?level=100', "There is no level '100'; levels are 1 to 99.", 'kvaplin.html'],
    ['kvedit.html?level=0', "There is no level '0'; levels are 1 to 99.", 'kvedit.html'],
    ['kvedit.html?lang=de', "There is no language 'de'; the languages are cs, en.", 'kvedit.html'],
    ['kvaplin.html?sound=yes', "The sound is on with ?sound=1 and off with ?sound=0; 'yes' is neither.", 'kvaplin.html'],
    ['obredit.html?file=../../x', "'../../x' is not the name of a picture in the play directory", 'obredit.html'],
  ];
  for (const [address, reason, back] of cases) {
    const page = await newPage();
    const errors = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(site.url + address, {waitUntil: 'load'});
    await page.waitForFunction(() => (window.kvaplin?.page.refused ?? '') !== '', {timeout: patience});
    const shown = await page.$eval('#refused', (box) => ({
      hidden: box.hidden, text: box.querySelector('p').textContent,
      link: box.querySelector('a') && box.querySelector('a').getAttribute('href'),
    }));
    assert.equal(shown.hidden, false, address);
    assert.ok(shown.text.startsWith(reason), `${address}: ${shown.text}`);
    assert.equal(shown.link, back, address);
    assert.ok(errors.some((line) => line.includes(reason)), `${address}: the reason also goes to the console`);
    assert.equal(await page.evaluate(() => typeof window.Module), 'undefined', `${address}: no program started`);
    if (address === 'kvaplin.html?level=abc') {
      // The link opens the game as delivered.
      await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#refused a')]);
      assert.equal(new URL(page.url()).search, '');
      await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
    }
    await page.close();
  }
});

test('the Files panel holds the game while the player is in it, a click on the screen plays on, and a lost focus is shown', async () => {
  const page = await newPage();
  await countTicks(page);
  await page.goto(site.url + 'kvaplin.html', {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
  await sleep(300);
  await press(page, 'Enter');
  await waitForPixels(page, playScreen);
  await sleep(300);
  const windowPixels = () => page.evaluate(() => Array.from(
    document.getElementById('screen').getContext('2d').getImageData(95, 65, 451, 351).data));

  // The panel opened with the mouse keeps the keys, and no tick runs while it does.
  await page.click('#files-button');
  await page.waitForSelector('#file-list tbody tr', {timeout: patience});
  await page.waitForFunction(() => window.Module.covered === true, {timeout: patience});
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  const heldAt = await ticks(page);
  await sleep(1000);
  assert.equal(await ticks(page), heldAt, 'no tick ran while the player was in the Files panel');
  // A click on the screen gives the game the keys with the panel still open, and its time runs.
  await page.click('#stage');
  await page.waitForFunction(() => document.activeElement.id === 'screen', {timeout: patience});
  await page.waitForFunction((count) => window.kvaplinTicks >= count + 5, {timeout: patience}, heldAt);
  assert.equal(await page.$eval('#files', (panel) => panel.hidden), false);
  const scrolled = await page.evaluate(() => window.scrollY);
  const before = await windowPixels();
  await press(page, 'ArrowRight', 0);
  // The figure's step moves the window's view one cell (50 pixels) to the left.
  await page.waitForFunction((before) => {
    const now = document.getElementById('screen').getContext('2d').getImageData(95, 65, 451, 351).data;
    for (let y = 0; y < 351; y += 7) {
      for (let x = 0; x < 150; x += 3) {
        const i = (y * 451 + x) * 4;
        const j = (y * 451 + x + 50) * 4;
        if (now[i] !== before[j] || now[i + 1] !== before[j + 1] || now[i + 2] !== before[j + 2]) return false;
      }
    }
    return true;
  }, {timeout: patience, polling: 20}, before);
  assert.equal(await page.evaluate(() => window.scrollY), scrolled, 'the arrow did not scroll the page');

  // A click on the page's text takes the keys from the canvas: the page says so, and the
  // arrows and Space do not scroll it.
  assert.equal(await page.$eval('#focus-hint', (hint) => hint.hidden), true);
  await page.click('#keys h3');
  await page.waitForFunction(() => !document.getElementById('focus-hint').hidden, {timeout: patience});
  assert.match(await page.$eval('#focus-hint', (hint) => hint.textContent), /Click to play/);
  const at = await page.evaluate(() => window.scrollY);
  await press(page, ['ArrowDown', 'ArrowDown', ' ', 'PageDown'], 60);
  assert.equal(await page.evaluate(() => window.scrollY), at, 'play keys do not scroll the page');
  // A click on the stage gives the keys back.
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.click('#stage');
  await page.waitForFunction(() => document.activeElement.id === 'screen', {timeout: patience});
  assert.equal(await page.$eval('#focus-hint', (hint) => hint.hidden), true);
  await page.close();
});

test('a hidden page runs no tick, and its game goes on when it shows again', async () => {
  const page = await newPage();
  await countTicks(page);
  await page.goto(site.url + 'kvaplin.html?level=10', {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
  await sleep(300);
  await press(page, 'Enter');  // the intro of bonus level 10, then its play screen
  await waitForPixels(page, [[94, 64, 10], [50, 50, 8]]);
  const started = await ticks(page);
  await page.waitForFunction((count) => window.kvaplinTicks >= count + 5, {timeout: patience}, started);

  const other = await newPage();
  await other.goto(site.url + 'content/files.json');
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: patience});
  const hiddenAt = await ticks(page);
  const programClock = () => page.evaluate(() => performance.now() - KV.hiddenMilliseconds());
  const clockAt = await programClock();
  await sleep(5000);
  const afterHidden = await ticks(page);
  const clockAfter = await programClock();
  console.log(`ticks before hiding ${hiddenAt}, after 5 s hidden ${afterHidden}; ` +
              `the program's clock moved ${(clockAfter - clockAt).toFixed(1)} ms`);
  assert.equal(afterHidden, hiddenAt, 'no tick ran while the page was hidden');
  assert.ok(clockAfter - clockAt < 100, 'the program\'s clock stood still');

  await page.bringToFront();
  await page.waitForFunction((count) => window.kvaplinTicks >= count + 5, {timeout: patience}, afterHidden);
  await other.close();
  await page.close();
});

test('the sound switch asks before it starts a game in progress again', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  await sleep(300);
  await press(page, 'Enter');
  await waitForPixels(page, playScreen);
  await page.click('#sound');
  await page.waitForSelector('#restart-question:not([hidden])', {timeout: patience});
  assert.match(await page.$eval('#restart-question p', (p) => p.textContent), /game in progress is then lost/);
  // Keep playing: the switch is as it was, the game goes on and has the keys.
  await page.click('#restart-no');
  assert.equal(await page.$eval('#sound', (box) => box.checked), false);
  assert.equal(await page.$eval('#restart-question', (box) => box.hidden), true);
  await page.waitForFunction(() => document.activeElement.id === 'screen', {timeout: patience});
  assert.equal(new URL(page.url()).search, '');
  // Start again now: the game with the sound.
  await page.click('#sound');
  await page.waitForSelector('#restart-question:not([hidden])', {timeout: patience});
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#restart-yes')]);
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0, {timeout: patience});
  assert.deepEqual(await page.evaluate(() => [window.Module.sound, localStorage.getItem('kvaplin.sound')]), [true, '1']);
  await page.evaluate(() => localStorage.removeItem('kvaplin.sound'));
  await page.close();
});

test('the loading line, the end box under the last screen, titles, icons and keys', async () => {
  const titles = new Set();
  for (const [name, keys] of [['index', null], ['kvaplin', 'Hrat KVAPLIN'], ['kvedit', 'trampoline'],
                              ['obredit', 'region mode']]) {
    const page = await openProgram(site.browser, site.url + name + '.html');
    assert.equal(await page.$eval('#loading', (line) => line.hidden), true, `${name}: the loading line is gone`);
    titles.add(await page.title());
    const icon = await page.$eval('link[rel="icon"]', (link) => link.href);
    const bytes = await page.evaluate(async (icon) => Array.from(new Uint8Array(
      await (await fetch(icon)).arrayBuffer()).slice(0, 8)), icon);
    assert.deepEqual(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], `${name}: the icon is a PNG`);
    if (keys) assert.match(await page.$eval('#keys', (panel) => panel.textContent), new RegExp(keys), name);
    await page.close();
  }
  assert.equal(titles.size, 4, 'each page has a title of its own');

  // The kvedit keys panel lists the tile codes as docs/keys.md does.
  const kvedit = await openProgram(site.browser, site.url + 'kvedit.html');
  const codes = await kvedit.$$eval('#keys table:last-of-type tr', (rows) => rows.map((row) => row.cells[0].textContent));
  assert.deepEqual(codes, ['code', '0', '1', '2', '3', '4', '5', '6', '7', '8 to 15']);
  await kvedit.close();

  // "Konec": the end box is under the canvas, not over it.
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  await sleep(300);
  await press(page, ['ArrowDown', 'ArrowDown', 'Enter']);
  await page.waitForFunction(() => window.kvaplin.page.ended, {timeout: patience});
  const [canvas, box] = await page.evaluate(() => ['screen', 'ended'].map((id) => {
    const rect = document.getElementById(id).getBoundingClientRect();
    return {top: rect.top, bottom: rect.bottom};
  }));
  assert.ok(box.top >= canvas.bottom, `the end box (${box.top}) starts under the canvas (${canvas.bottom})`);
  await page.close();
});

test('a page opened as a file says how to serve its folder', async () => {
  const page = await newPage();
  await page.goto(pathToFileURL(path.join(siteDirectory, 'kvaplin.html')).href, {waitUntil: 'load'});
  await page.waitForFunction(() => !document.getElementById('refused').hidden, {timeout: patience});
  assert.match(await page.$eval('#refused p', (p) => p.textContent), /python3 -m http.server/);
  assert.equal(await page.$eval('#loading', (line) => line.hidden), true);
  await page.close();
});

test('the game\'s time stands still while a question of the page covers it', async () => {
  // The bonus level's clock, "Cas: N", read from the screen's text.
  const page = await openProgram(site.browser, site.url + 'kvaplin.html?level=10');
  const clock = () => page.evaluate(() => {
    const found = /Cas:\s*(\d+)/.exec(window.kvaplin.page.screenText);
    return found ? Number(found[1]) : null;
  });
  await sleep(300);
  for (let waited = 0; (await clock()) === null; waited += 200) {
    assert.ok(waited < patience, 'the bonus level shows its clock');
    if (waited % 2000 === 0) await press(page, 'Enter');
    await sleep(200);
  }
  // The sound switch asks before it starts the game again: while it asks, no second passes.
  await page.click('#sound');
  await page.waitForSelector('#restart-question:not([hidden])', {timeout: patience});
  // (The screen's text follows the screen up to a fifth of a second late: a second that ended as
  // the question came may still be on its way.)
  await sleep(500);
  const asked = await clock();
  await sleep(2500);
  assert.equal(await clock(), asked, 'the clock stands while the question is open');
  await page.click('#restart-no');
  await page.waitForFunction((asked) => {
    const found = /Cas:\s*(\d+)/.exec(window.kvaplin.page.screenText);
    return found && Number(found[1]) < asked;
  }, {timeout: patience}, asked);
  await page.close();
});
