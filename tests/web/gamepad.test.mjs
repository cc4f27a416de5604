// A game controller in the browser (the Gamepad API) plays the game as on the desktop: A gives
// Enter, Back gives Tab (the map), and a D-pad direction or the left stick held walks the figure
// on. The controller here is a stand-in that the page's navigator.getGamepads() answers with, in
// the browser's standard layout.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serveSiteInBrowser, waitForPixels, patience, sleep} from './lib.mjs';

const site = serveSiteInBrowser();

function fakeController() {
  window.fakePad = {
    id: 'Stand-in controller', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true, value: () => [window.fakePad, null, null, null],
  });
}

// Standard layout: 0 A, 8 Back, 15 D-pad right; axis 0 the left stick's x.
const setButton = (page, index, pressed) => page.evaluate((index, pressed) => {
  window.fakePad.buttons[index] = {pressed, touched: pressed, value: pressed ? 1 : 0};
}, index, pressed);
const setStickX = (page, value) => page.evaluate((value) => { window.fakePad.axes[0] = value; }, value);

// The figure's column on row 5 of the map (Tab), where each cell is 4 pixels from (196, 116).
const figureColumnOnMap = (page) => page.waitForFunction(() => {
  const data = document.getElementById('screen').getContext('2d').getImageData(196, 136, 200, 1).data;
  for (let x = 0; x < 50; x++) {
    if (data[16 * x] === 0 && data[16 * x + 1] === 170 && data[16 * x + 2] === 0) return x;
  }
  return false;
}, {timeout: patience, polling: 50}).then((handle) => handle.jsonValue());

// Holds a button until the screen shows `pixels`, then lets it go.
async function pressUntil(page, index, pixels) {
  await setButton(page, index, true);
  await waitForPixels(page, pixels);
  await setButton(page, index, false);
}

const playScreen = [[94, 64, 10], [50, 50, 8]];

test('a controller starts the game, walks the figure while held and opens the map', async () => {
  const page = await site.browser.newPage();
  await page.evaluateOnNewDocument(fakeController);
  await page.goto(site.url + 'kvaplin.html', {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0, {timeout: patience});
  await sleep(300);

  await pressUntil(page, 0, playScreen);  // A: Enter, "Hrat KVAPLIN"; level 1 from the cell (2, 5)

  // Right on the D-pad held: the figure walks right along row 5, a step at a time, for as long as
  // it is held (one press alone is one step).
  await setButton(page, 15, true);
  await sleep(1500);
  await setButton(page, 15, false);
  await setButton(page, 8, true);  // Back: Tab, the map
  const walked = await figureColumnOnMap(page);
  await setButton(page, 8, false);
  assert.ok(walked >= 6, `the figure walked on while Right was held: column ${walked}`);

  // Back again leaves the map; the stick held left walks the figure back.
  await setButton(page, 8, true);
  await waitForPixels(page, [[50, 50, 8]]);
  await setButton(page, 8, false);
  await setStickX(page, -1);
  await sleep(600);
  await setStickX(page, 0);
  await setButton(page, 8, true);
  const back = await figureColumnOnMap(page);
  assert.ok(back < walked, `the stick walked the figure back: from ${walked} to ${back}`);
  await page.close();
});
