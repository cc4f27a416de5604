// The game in the browser: from the menu through level 1's intro to the play screen, a step to the
// right, the map overlay, the menu on Esc, and the page after the game has ended.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serveSiteInBrowser, openProgram, press, waitForPixels, countColour, patience, sleep} from './lib.mjs';

const site = serveSiteInBrowser();

// The play screen: the light green frame (94, 64)-(546, 416) on dark grey, the red energy bar from
// (220, 460) to (420, 470) of a new game.
const playScreen = [
  [94, 64, 10], [546, 416, 10], [94, 300, 10], [400, 416, 10],
  [50, 50, 8], [600, 450, 8], [90, 240, 8],
  [220, 460, 12], [420, 470, 12], [421, 465, 8],
];

// The window's pixels (95, 65)-(545, 415) as one array of red, green, blue, alpha.
async function windowPixels(page) {
  return page.evaluate(() => Array.from(
    document.getElementById('screen').getContext('2d').getImageData(95, 65, 451, 351).data));
}

// Whether the columns [from, from + width) of `before` equal the columns [from - shift, ...) of
// `after`, in the window's 451 x 351 pixels.
function shiftedLeft(before, after, from, width, shift) {
  for (let y = 0; y < 351; y++) {
    for (let x = from; x < from + width; x++) {
      for (let c = 0; c < 3; c++) {
        if (before[(y * 451 + x) * 4 + c] !== after[(y * 451 + x - shift) * 4 + c]) return false;
      }
    }
  }
  return true;
}

test('the game from the menu to the play screen, a step right, the map and the menu', async () => {
  const errors = [];
  const page = await openProgram(site.browser, site.url + 'kvaplin.html', {errors});
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the canvas has the focus');

  // The menu: white text of "Hrat KVAPLIN" in row 10 from column 33 (x 256..351, y 144..159) and
  // the arrow at column 30 (x 232..247).
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
  await sleep(300);
  assert.ok(await countColour(page, [256, 144, 351, 159], 15) > 100, 'the menu shows its first entry');
  assert.ok(await countColour(page, [232, 144, 247, 159], 15) > 10, 'the arrow marks the first entry');

  // Enter starts level 1: its intro, then after a second the play screen.
  await press(page, 'Enter');
  await waitForPixels(page, playScreen);
  // Four life icons of 25 x 25 pixels at x = 330, 300, 270 and 240, y = 10, and no fifth: the
  // background around them is dark grey, the icons are not.
  for (const x of [240, 270, 300, 330]) {
    assert.ok(await countColour(page, [x, 10, x + 24, 34], 8) < 25 * 25 - 50, `a life icon at x = ${x}`);
  }
  assert.equal(await countColour(page, [210, 10, 234, 34], 8), 25 * 25, 'no fifth life icon');
  // The points line, row 4 from column 35: white text in black cells.
  assert.ok(await countColour(page, [272, 48, 391, 63], 15) > 30, 'the points line is shown');

  // Right moves the figure one cell: the window's view moves 50 pixels left, the figure stays in
  // the middle cell (295, 215).
  await sleep(300);
  const before = await windowPixels(page);
  await press(page, 'ArrowRight', 0);
  // A frame is drawn whole, so the first changed window is the one after the step.
  await page.waitForFunction((before) => {
    const now = document.getElementById('screen').getContext('2d').getImageData(95, 65, 451, 351).data;
    for (let i = 0; i < now.length; i += 97) if (now[i] !== before[i]) return true;
    return false;
  }, {timeout: patience, polling: 20}, before);
  const afterStep = await windowPixels(page);
  assert.ok(!shiftedLeft(before, afterStep, 50, 400, 0), 'the window has changed');
  // The figure's sprite covers the window's columns 200..250 before and after, and the window's
  // last column (450) is the overlap of the last cell's drawing; every other cell moved.
  assert.ok(shiftedLeft(before, afterStep, 50, 150, 50), 'the cells left of the figure moved one cell left');
  assert.ok(shiftedLeft(before, afterStep, 301, 149, 50), 'the cells right of the figure moved one cell left');

  // Tab: the map overlay, a light green frame (194, 114)-(396, 316) in the cleared window.
  await press(page, 'Tab');
  await waitForPixels(page, [[194, 114, 10], [396, 316, 10], [194, 200, 10], [100, 70, 0], [540, 410, 0],
                             [50, 50, 8]]);
  assert.ok(await countColour(page, [195, 115, 395, 315], 2) >= 16, 'the figure\'s cell is green on the map');

  // A key closes the map; Esc then opens the menu over the play screen.
  await press(page, 'Shift');
  await waitForPixels(page, playScreen);
  await press(page, 'Escape');
  await page.waitForFunction(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(232, 144, 16, 16).data;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255) return true;
    }
    return false;
  }, {timeout: patience});
  assert.ok(await countColour(page, [256, 208, 351, 223], 15) > 50, 'the menu shows "Konec"');
  assert.deepEqual(errors, []);
  await page.close();
});

test('after "Konec" the page says the game has ended, and Enter starts it again', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  await sleep(300);
  await press(page, ['ArrowDown', 'ArrowDown', 'Enter']);
  await page.waitForFunction(() => window.kvaplin.page.ended, {timeout: patience});
  assert.equal(await page.evaluate(() => window.kvaplin.page.exitStatus), 0);
  assert.equal(await page.$eval('#ended', (element) => element.hidden), false);
  assert.match(await page.$eval('#ended-text', (element) => element.textContent), /kvaplin has ended/);

  await Promise.all([page.waitForNavigation({timeout: patience}), page.keyboard.press('Enter')]);
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0 && !window.kvaplin.page.ended,
                             {timeout: patience});
  await sleep(300);
  assert.ok(await countColour(page, [256, 144, 351, 159], 15) > 100, 'the menu is back');
  await page.close();
});

test('a query the game cannot take stops the page at once with the reason on the page', async () => {
  const page = await site.browser.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(site.url + 'kvaplin.html?level=100', {waitUntil: 'load'});
  await page.waitForFunction(() => (window.kvaplin?.page.refused ?? '') !== '', {timeout: patience});
  assert.equal(await page.evaluate(() => window.kvaplin.page.frameTimes.length), 0, 'nothing was drawn');
  const reason = await page.$eval('#refused p', (element) => element.textContent);
  assert.match(reason, /level/);
  assert.ok(errors.includes('kvaplin: ' + reason), 'the reason also goes to the console');
  await page.close();
});

test('the canvas fills the window\'s width or height, and F11 and the button toggle the full screen', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  const layout = () => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {width: box.width, height: box.height, rendering: getComputedStyle(canvas).imageRendering,
            full: document.fullscreenElement ? document.fullscreenElement.id : null, focus: document.activeElement.id,
            centre: box.left + box.width / 2, viewport: document.documentElement.clientWidth,
            space: window.innerHeight - document.querySelector('header').offsetHeight};
  });
  // 1400 x 1100 pixels with the header above: the window's width, 2.1875 times the screen.
  let seen = await layout();
  assert.deepEqual([seen.width, seen.height, seen.rendering], [1400, 1050, 'pixelated']);
  assert.ok(Math.abs(seen.centre - seen.viewport / 2) <= 1, 'the canvas is centred');
  // 900 x 700: the height below the header limits it.
  await page.setViewport({width: 900, height: 700});
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width < 900,
                             {timeout: patience});
  seen = await layout();
  assert.ok(Math.abs(seen.height - seen.space) <= 1 && seen.width <= 900, JSON.stringify(seen));
  await page.setViewport({width: 1400, height: 1100});

  await press(page, 'F11', 400);
  seen = await layout();
  assert.equal(seen.full, 'surface');
  assert.ok(Math.abs(seen.width - 1400) <= 1 || Math.abs(seen.height - 1100) <= 1, JSON.stringify(seen));
  assert.equal(seen.focus, 'screen', 'the keys still reach the program');
  await press(page, 'F11', 400);
  assert.equal((await layout()).full, null);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: patience});
  await page.close();
});
