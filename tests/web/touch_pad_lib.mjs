// What the touch pad's browser tests share: a page of a program on an emulated device with its
// pad loaded, taps on the pad's buttons and the page's controls, and waits for the screen.
import assert from 'node:assert/strict';
import {KnownDevices} from 'puppeteer-core';
import {patience, sleep} from './lib.mjs';

// Opens program page `name` of the served `site` on `device` (in browser context `context`, the
// browser's own by default), once its first frame is shown and the pad's module has come; the
// page's errors are kept in page.errors.
export async function openPadPage(site, device, name, context = site.browser) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.emulate(device);
  await page.goto(site.url + name, {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                             {timeout: patience});
  // The pad's module comes after the first frame.
  await page.waitForFunction(() => window.kvaplin.pad !== undefined, {timeout: patience});
  page.errors = errors;
  return page;
}

// Keeps every key event that reaches the canvas in window.seenKeys, as "keydown ArrowUp repeat".
export function recordKeys(page) {
  return page.evaluate(() => {
    window.seenKeys = [];
    const canvas = document.getElementById('screen');
    for (const type of ['keydown', 'keyup']) {
      canvas.addEventListener(type, (event) => window.seenKeys.push(`${type} ${event.key}${event.repeat ? ' repeat' : ''}`));
    }
  });
}

export async function buttonCentre(page, label) {
  const box = await (await page.$(`#pad [aria-label="${label}"]`)).boundingBox();
  assert.ok(box, `a button ${label}`);
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

// Taps the buttons one after the other, `gap` milliseconds apart.
export async function tap(page, labels, gap = 150) {
  for (const label of [].concat(labels)) {
    const {x, y} = await buttonCentre(page, label);
    await page.touchscreen.tap(x, y);
    await sleep(gap);
  }
}

// A first touch on the screen, which shows the pad.
export async function firstTouch(page) {
  const box = await (await page.$('#screen')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => window.kvaplin.pad.shown, {timeout: patience});
}

export const canvasHash = (page) => page.evaluate(() => {
  const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
  let hash = 0;
  for (let i = 0; i < data.length; i += 3) hash = (hash * 31 + data[i]) | 0;
  return hash;
});

// Waits until the screen has not changed for half a second.
export async function settled(page) {
  let last = await canvasHash(page);
  let still = 0;
  for (let waited = 0; still < 500; waited += 100) {
    assert.ok(waited < patience, 'the screen settles');
    await sleep(100);
    const now = await canvasHash(page);
    still = now === last ? still + 100 : 0;
    last = now;
  }
}

export const repeat = (label, count) => Array(count).fill(label);
export const playScreen = [[94, 64, 10], [546, 416, 10], [50, 50, 8], [220, 460, 12]];
// The level intro's title row: white text on black at row 11 (y 160 to 175).
export const introTitle = (page) => page.evaluate(() =>
  Array.from(document.getElementById('screen').getContext('2d').getImageData(272, 160, 160, 16).data).join());

// A phone of the smallest size the pages are made for.
export const smallPhone = {name: '320 x 480 phone', userAgent: KnownDevices['iPhone SE'].userAgent,
                           viewport: {width: 320, height: 480, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                                      isLandscape: false}};

// Taps a control of the page, first opening the header's menu where a small screen folds it.
export async function tapControl(page, selector) {
  if (await page.$eval(selector, (element) => element.getClientRects().length === 0)) {
    const menu = await (await page.$('#page-menu')).boundingBox();
    await page.touchscreen.tap(menu.x + menu.width / 2, menu.y + menu.height / 2);
  }
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

