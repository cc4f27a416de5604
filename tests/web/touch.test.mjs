// The touch pad on a phone held upright and a tablet lying: shown at the first touch only, level 1
// played to its door and a level saved in kvedit by taps alone, Right held while Up is tapped,
// and no browser gesture (history swipe, scrolling) over the screen.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {KnownDevices} from 'puppeteer-core';
import {serveSiteInBrowser, storedFile, storeFile, waitForPixels, patience, sleep} from './lib.mjs';

const site = serveSiteInBrowser();
const phone = KnownDevices['Pixel 5'];
const tablet = KnownDevices['iPad Mini landscape'];

async function openOn(device, name) {
  const page = await site.browser.newPage();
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
function recordKeys(page) {
  return page.evaluate(() => {
    window.seenKeys = [];
    const canvas = document.getElementById('screen');
    for (const type of ['keydown', 'keyup']) {
      canvas.addEventListener(type, (event) => window.seenKeys.push(`${type} ${event.key}${event.repeat ? ' repeat' : ''}`));
    }
  });
}

async function buttonCentre(page, label) {
  const box = await (await page.$(`#pad [aria-label="${label}"]`)).boundingBox();
  assert.ok(box, `a button ${label}`);
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

// Taps the buttons one after the other, `gap` milliseconds apart.
async function tap(page, labels, gap = 150) {
  for (const label of [].concat(labels)) {
    const {x, y} = await buttonCentre(page, label);
    await page.touchscreen.tap(x, y);
    await sleep(gap);
  }
}

// A first touch on the screen, which shows the pad.
async function firstTouch(page) {
  const box = await (await page.$('#screen')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => window.kvaplin.pad.shown, {timeout: patience});
}

const canvasHash = (page) => page.evaluate(() => {
  const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
  let hash = 0;
  for (let i = 0; i < data.length; i += 3) hash = (hash * 31 + data[i]) | 0;
  return hash;
});

// Waits until the screen has not changed for half a second.
async function settled(page) {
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

const repeat = (label, count) => Array(count).fill(label);
const playScreen = [[94, 64, 10], [546, 416, 10], [50, 50, 8], [220, 460, 12]];
// The level intro's title row: white text on black at row 11 (y 160 to 175).
const introTitle = (page) => page.evaluate(() =>
  Array.from(document.getElementById('screen').getContext('2d').getImageData(272, 160, 160, 16).data).join());

test('the pad is shown at the first touch with the game\'s keys, and hidden by a hardware key', async () => {
  const page = await openOn(phone, 'kvaplin.html');
  assert.equal(await page.evaluate(() => window.kvaplin.pad.shown), false, 'no pad before a touch');
  assert.equal(await page.$eval('#pad', (pad) => pad.hidden), true);
  await firstTouch(page);
  const labels = await page.$$eval('#pad button', (buttons) => buttons.map((button) => button.getAttribute('aria-label')));
  assert.deepEqual(labels.sort(), ['Down', 'Enter', 'Esc', 'Left', 'Right', 'Tab', 'Up', 'r'].sort());
  // Upright: the screen on top, the pad below it, both the page's width.
  const screen = await (await page.$('#screen')).boundingBox();
  const pad = await (await page.$('#pad')).boundingBox();
  assert.ok(pad.y >= screen.y + screen.height - 1, `the pad (y ${pad.y}) below the screen (${JSON.stringify(screen)})`);
  assert.ok(Math.abs(screen.width - phone.viewport.width) <= 1, `the screen is ${screen.width} wide`);
  assert.ok(pad.y + pad.height <= phone.viewport.height, 'the pad is on the page');
  // The game runs with responsive keys, as everywhere unless the Classic keys switch is on.
  assert.equal(await page.evaluate(() => window.Module.arguments.includes('--classic-keys')), false);
  await page.keyboard.press('Shift');
  await page.waitForFunction(() => !window.kvaplin.pad.shown, {timeout: patience});
  // A touch shows it again, a mouse in use hides it.
  await firstTouch(page);
  await page.mouse.move(50, 50);
  await page.mouse.move(80, 90);
  await page.waitForFunction(() => !window.kvaplin.pad.shown, {timeout: patience});
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('every button of the pad is on the page, phones and tablets, upright and lying', async () => {
  for (const device of [phone, KnownDevices['Pixel 5 landscape'], KnownDevices['iPhone SE'],
                        KnownDevices['iPhone SE landscape'], tablet, KnownDevices['iPad Mini']]) {
    for (const name of ['kvaplin.html', 'kvedit.html', 'obredit.html']) {
      const page = await openOn(device, name);
      await firstTouch(page);
      // (A small phone leaves out the editors' digits: its text field types them.)
      const outside = await page.$$eval('#pad button, #pad input', (elements) => elements.filter((element) => {
        const small = window.innerHeight <= 400 || window.innerWidth <= 400 && window.innerHeight <= 700;
        if (element.closest('#pad-digits') && small &&
            getComputedStyle(document.getElementById('pad-digits')).display === 'none') return false;
        const box = element.getBoundingClientRect();
        return box.left < 0 || box.top < 0 || box.right > window.innerWidth + 0.5 || box.bottom > window.innerHeight + 0.5 ||
          box.width < 30 || box.height < 30;
      }).map((element) => element.getAttribute('aria-label')));
      assert.deepEqual(outside, [], `${device.name} ${name}`);
      // The screen and the pad do not overlap.
      const screen = await (await page.$('#screen')).boundingBox();
      const clusters = await page.$$eval('#pad .pad-cluster', (elements) => elements.map((element) => {
        const box = element.getBoundingClientRect();
        return {left: box.left, top: box.top, right: box.right, bottom: box.bottom};
      }));
      for (const box of clusters) {
        const apart = box.right <= screen.x + 1 || box.left >= screen.x + screen.width - 1 ||
          box.bottom <= screen.y + 1 || box.top >= screen.y + screen.height - 1;
        assert.ok(apart, `${device.name} ${name}: ${JSON.stringify(box)} over ${JSON.stringify(screen)}`);
      }
      await page.close();
    }
  }
});

// A phone of the smallest size the pages are made for.
const smallPhone = {name: '320 x 480 phone', userAgent: KnownDevices['iPhone SE'].userAgent,
                    viewport: {width: 320, height: 480, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                               isLandscape: false}};

// Taps a control of the page, first opening the header's menu where a small screen folds it.
async function tapControl(page, selector) {
  if (await page.$eval(selector, (element) => element.getClientRects().length === 0)) {
    const menu = await (await page.$('#page-menu')).boundingBox();
    await page.touchscreen.tap(menu.x + menu.width / 2, menu.y + menu.height / 2);
  }
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

test('level 1 played to its door by taps alone in full screen, on a small phone and a phone lying', async () => {
  for (const device of [smallPhone, KnownDevices['Pixel 5 landscape']]) {
    const page = await openOn(device, 'kvaplin.html');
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
    await page.close();
  }
});

test('Right held while Up is tapped: Up comes between the presses and repeats of Right', async () => {
  const page = await openOn(tablet, 'kvaplin.html');
  await recordKeys(page);
  await firstTouch(page);
  // Lying: the screen between the pad's two halves.
  const screen = await (await page.$('#screen')).boundingBox();
  const left = await (await page.$('#pad-arrows')).boundingBox();
  const right = await (await page.$('#pad-keys')).boundingBox();
  assert.ok(left.x + left.width <= screen.x + 1 && screen.x + screen.width <= right.x + 1,
            `${JSON.stringify(left)} ${JSON.stringify(screen)} ${JSON.stringify(right)}`);

  const rightKey = await buttonCentre(page, 'Right');
  const upKey = await buttonCentre(page, 'Up');
  const held = await page.touchscreen.touchStart(rightKey.x, rightKey.y);
  await sleep(900);  // past the repeat delay
  const up = await page.touchscreen.touchStart(upKey.x, upKey.y);
  await sleep(100);
  await up.end();
  await sleep(300);
  await held.end();
  const keys = await page.evaluate(() => window.seenKeys);
  const upAt = keys.indexOf('keydown ArrowUp');
  assert.equal(keys[0], 'keydown ArrowRight');
  assert.ok(keys.slice(1, upAt).includes('keydown ArrowRight repeat'), keys.join(', '));
  assert.ok(upAt > 0 && keys.indexOf('keyup ArrowUp') > upAt, keys.join(', '));
  assert.ok(!keys.slice(upAt).includes('keydown ArrowRight repeat'), 'a newer key ends the repeat, as on a keyboard');
  assert.equal(keys.at(-1), 'keyup ArrowRight');
  assert.equal(keys.filter((key) => key === 'keydown ArrowRight').length, 1);
  await page.close();
});

// Each finger on its own: a button held by two fingers sends one press and one release, and
// letting go of an older held button leaves the repeat of the newer one running.
test('two fingers on one button press it once, and a release leaves the newer key repeating', async () => {
  const page = await openOn(tablet, 'kvaplin.html');
  await recordKeys(page);
  await firstTouch(page);
  const rightKey = await buttonCentre(page, 'Right');
  const upKey = await buttonCentre(page, 'Up');
  const seen = () => page.evaluate(() => window.seenKeys.splice(0));

  const first = await page.touchscreen.touchStart(rightKey.x, rightKey.y);
  const second = await page.touchscreen.touchStart(rightKey.x + 2, rightKey.y + 2);
  await second.end();
  await sleep(100);
  let keys = await seen();
  assert.deepEqual(keys.filter((key) => !key.endsWith('repeat')), ['keydown ArrowRight'], keys.join(', '));

  // Up held on top of Right, past the repeat delay, then Right let go.
  const up = await page.touchscreen.touchStart(upKey.x, upKey.y);
  await sleep(900);
  await first.end();
  await seen();
  await sleep(400);
  keys = await seen();
  await up.end();
  assert.ok(keys.includes('keydown ArrowUp repeat'), `Up repeats after Right is let go: ${keys.join(', ')}`);
  assert.ok(!keys.some((key) => key.includes('ArrowRight')), keys.join(', '));
  await page.close();
});

test('a level saved in kvedit by taps alone on a tablet', async () => {
  const page = await openOn(tablet, 'kvedit.html');
  await firstTouch(page);
  const labels = await page.$$eval('#pad button', (buttons) => buttons.map((button) => button.getAttribute('aria-label')));
  for (const label of ['Left', 'Right', 'Up', 'Down', 'Enter', 'Delete', 'Backspace', 'Tab', 'End', 's', 'x',
                       '0', '1', '2', '3', '4', '5', '6', '7', '8', '9']) {
    assert.ok(labels.includes(label), `a button ${label}`);
  }
  await tap(page, ['1', '3', 'Enter']);
  await settled(page);
  // The start cell (code 2) at (5, 5), a wall (code 1) right of it.
  await tap(page, [...repeat('Right', 5), ...repeat('Down', 5), 'Tab', 'Tab', 'Enter', 'Right', 'Backspace', 'Enter']);
  await settled(page);
  // Save: the title typed into the text field with the system keyboard, then the number.
  await tap(page, 's');
  await settled(page);
  const field = await (await page.$('#pad-text')).boundingBox();
  await page.touchscreen.tap(field.x + field.width / 2, field.y + field.height / 2);
  await page.keyboard.sendCharacter('tap');
  await sleep(200);
  // The pad's keys reach the program with the focus in the field: no hint says otherwise.
  assert.equal(await page.$eval('#focus-hint', (hint) => getComputedStyle(hint).display), 'none');
  await tap(page, ['Enter', '1', '3', 'Enter']);
  let level = null;
  for (let waited = 0; !level && waited < patience; waited += 200) {
    await sleep(200);
    level = await storedFile(page, 'uroven13.ur');
  }
  assert.ok(level, 'uroven13.ur is saved');
  assert.equal(level.length, 4826);
  assert.equal(level.readInt16LE(8 + 2 * (49 * 5 + 5)), 2);
  assert.equal(level.readInt16LE(8 + 2 * (49 * 6 + 5)), 1);
  assert.equal(level.subarray(4810).toString('latin1'), 'tap             ');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a swipe over the screen goes back nowhere and scrolls nothing', async () => {
  const page = await openOn(phone, 'index.html');
  await page.goto(site.url + 'kvaplin.html', {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                             {timeout: patience});
  await page.evaluate(() => {
    window.gestures = {moves: 0, prevented: 0};
    document.addEventListener('touchmove', (event) => {
      window.gestures.moves++;
      if (event.defaultPrevented) window.gestures.prevented++;
    });
  });
  const box = await (await page.$('#screen')).boundingBox();
  const y = box.y + box.height / 2;
  for (const [from, to] of [[box.x + 5, box.x + box.width - 5], [box.x + box.width - 5, box.x + 5]]) {
    const finger = await page.touchscreen.touchStart(from, y);
    for (let step = 1; step <= 10; step++) await finger.move(from + (to - from) * step / 10, y + step * 8);
    await finger.end();
    await sleep(300);
  }
  assert.equal(new URL(page.url()).pathname, '/kvaplin.html');
  const gestures = await page.evaluate(() => window.gestures);
  assert.ok(gestures.moves > 0 && gestures.prevented === gestures.moves, JSON.stringify(gestures));
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  const actions = await page.evaluate(() => [getComputedStyle(document.getElementById('surface')).touchAction,
                                             getComputedStyle(document.getElementById('pad')).touchAction]);
  assert.deepEqual(actions, ['none', 'none']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A level of a flat floor (row 11), the start at column 5 of the walking row 10, and a coin in
// every cell of row 7 from column 6 to 45, the row where a jump from the floor stays at the top.
function heldKeysLevel() {
  const size = 49;
  const bytes = Buffer.alloc(8 + 2 * size * size + 16);
  bytes.writeFloatLE(48, 0);
  bytes.writeFloatLE(48, 4);
  const cell = (x, y, code) => bytes.writeInt16LE(code, 8 + 2 * (x * size + y));
  for (let x = 0; x < 48; x++) cell(x, 11, 1);
  for (let y = 0; y < 11; y++) { cell(0, y, 1); cell(47, y, 1); }
  cell(5, 10, 2);
  for (let x = 6; x <= 45; x++) cell(x, 7, 4);
  bytes.write('HELD ARROWS     ', 8 + 2 * size * size, 'latin1');
  return bytes;
}

// On the map (Tab): the figure's column on row 10, and how many coins of row 7 are gone from the
// columns the window has shown (the figure only went right, so 6 to its column + 4).
async function mapReading(page) {
  return page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    const colour = (x, y) => Array.from(data.slice(4 * (y * 640 + x), 4 * (y * 640 + x) + 3)).join();
    const block = (column, row) => colour(196 + 4 * column, 116 + 4 * row);
    let figure = -1;
    for (let x = 0; x < 48; x++) if (block(x, 10) === '0,170,0') figure = x;
    let taken = 0;
    for (let x = 6; x <= Math.min(45, figure + 4); x++) if (block(x, 7) !== '255,255,85') taken++;
    return {figure, taken};
  });
}

// Starts the game on the level above on the tablet, with the pad shown, at the play screen.
async function playHeldKeysLevel() {
  const first = await openOn(tablet, 'kvaplin.html');
  await storeFile(first, 'uroven1.ur', heldKeysLevel());
  await first.close();
  const page = await openOn(tablet, 'kvaplin.html');
  await firstTouch(page);
  await tap(page, 'Enter');  // "Hrat KVAPLIN"
  await sleep(2000);         // the level intro waits one second
  return page;
}

test('a held arrow of the pad steps every tick, and carries a running jump through', async () => {
  // Right held for 1.0 s from standing: a step each tick of about 60 ms, at least 14.
  let page = await playHeldKeysLevel();
  const rightKey = await buttonCentre(page, 'Right');
  let held = await page.touchscreen.touchStart(rightKey.x, rightKey.y);
  await sleep(1000);
  await held.end();
  await sleep(500);
  await tap(page, 'Tab');
  await sleep(500);
  const walk = await mapReading(page);
  await page.close();

  // Right held, Up tapped once while running: Right steps on through the 8 ticks at the top.
  page = await playHeldKeysLevel();
  held = await page.touchscreen.touchStart(rightKey.x, rightKey.y);
  await sleep(400);
  const upKey = await buttonCentre(page, 'Up');
  const up = await page.touchscreen.touchStart(upKey.x, upKey.y);
  await sleep(40);
  await up.end();
  await sleep(1500);
  await held.end();
  await sleep(500);
  await tap(page, 'Tab');
  await sleep(500);
  const jump = await mapReading(page);
  console.log(`touch pad: Right held 1.0 s walked ${walk.figure - 5} cells; a running jump took ${jump.taken} coins`);
  assert.ok(walk.figure - 5 >= 14, `Right held 1.0 s walked ${walk.figure - 5} cells`);
  assert.ok(jump.taken >= 7, `the running jump took ${jump.taken} coins`);
  assert.deepEqual(page.errors, []);
  await page.close();
});
