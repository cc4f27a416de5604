// Full screen on every device class the pages are made for, phones and tablets, upright and
// lying: the play surface (the screen, the touch pad and the way out) fills it, nothing over
// another, and level 1 is played to its door by taps on the pad alone.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {KnownDevices} from 'puppeteer-core';
import {serveSiteInBrowser, waitForPixels, patience, sleep} from './lib.mjs';
import {openPadPage, tap, firstTouch, settled, repeat, playScreen, introTitle, smallPhone, tapControl}
  from './touch_pad_lib.mjs';

const site = serveSiteInBrowser();
const devices = [smallPhone, KnownDevices['iPhone SE'], KnownDevices['iPhone SE landscape'], KnownDevices['Pixel 5'],
                 KnownDevices['Pixel 5 landscape'], KnownDevices['iPad Mini'], KnownDevices['iPad Mini landscape']];

// One device after the other: with four games at once on two cores the taps came late against
// the game's ticks, and a late tap can make two steps.
for (const device of devices) {
  test(`level 1 played to its door by taps alone in full screen: ${device.name}`, () => playInFullScreen(device));
}

async function playInFullScreen(device) {
  const context = await site.browser.createBrowserContext();
  try {
    const page = await openPadPage(site, device, 'kvaplin.html', context);
    await firstTouch(page);
    await tapControl(page, '#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'surface', {timeout: patience});
    // The whole play surface is there: the screen, every key of the pad and the way out, none over
    // another and all in the window.
    const boxes = await page.$$eval('#screen, #pad button, #leave-fullscreen', (elements) => elements.map((element) => {
      const box = element.getBoundingClientRect();
      return {name: element.id || element.getAttribute('aria-label'), left: box.left, top: box.top, right: box.right,
              bottom: box.bottom};
    }));
    const viewport = page.viewport();
    for (const box of boxes) {
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= viewport.width + 0.5 && box.bottom <= viewport.height + 0.5 &&
                box.right > box.left, `${device.name}: ${JSON.stringify(box)} in the window`);
      for (const other of boxes) {
        const apart = other === box || box.right <= other.left + 1 || other.right <= box.left + 1 ||
          box.bottom <= other.top + 1 || other.bottom <= box.top + 1;
        assert.ok(apart, `${device.name}: ${box.name} and ${other.name} do not overlap`);
      }
    }
    await tap(page, 'Enter');
    await sleep(300);
    const firstTitle = await introTitle(page);
    await waitForPixels(page, playScreen);
    await settled(page);
    // From the start cell (2, 5) right along the coins of row 5 to column 41, where the figure falls
    // through the coins below to row 12; right to the coin at column 45, left along row 12 to
    // column 6, down the coins there to row 19; left to its first coin, then right along the coins
    // to the door at column 40.
    for (const [label, steps] of [['Right', 39], ['Right', 4], ['Left', 39], ['Left', 2], ['Right', 36]]) {
      await tap(page, repeat(label, steps));
      await settled(page);
    }
    // The door: the next level's intro, with another title.
    await page.waitForFunction(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(50, 50, 1, 1).data;
      return data[0] === 0 && data[1] === 0 && data[2] === 0;
    }, {timeout: patience});
    assert.notEqual(await introTitle(page), firstTitle, `${device.name}: level 2's intro`);
    await tapControl(page, '#leave-fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null, {timeout: patience});
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
}
