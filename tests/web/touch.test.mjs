// The touch pad on a phone held upright and a tablet lying: shown at the first touch only, every
// button on the page on phones and tablets, a level saved in kvedit by taps alone, Right held while
// Up is tapped, held arrows, and no browser gesture (history swipe, scrolling) over the screen.
// (Full screen on every device class: full_screen_play.test.mjs.)
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {KnownDevices} from 'puppeteer-core';
import {serveSiteInBrowser, storedFile, storeFile, patience, sleep, countTicks, ticks} from './lib.mjs';
import {openPadPage, recordKeys, buttonCentre, tap, firstTouch, settled, repeat, tapControl} from './touch_pad_lib.mjs';

const site = serveSiteInBrowser();
const openOn = (device, name) => openPadPage(site, device, name);
const phone = KnownDevices['Pixel 5'];
const tablet = KnownDevices['iPad Mini landscape'];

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

test('the Files panel holds the game until a touch on the pad plays on', async () => {
  const page = await openOn(phone, 'kvaplin.html');
  await countTicks(page);
  await firstTouch(page);
  await tap(page, 'Enter');
  await page.waitForFunction(() => window.kvaplinTicks > 5, {timeout: patience});
  await tapControl(page, '#files-button');
  await page.waitForFunction(() => window.Module.covered === true, {timeout: patience});
  const held = await ticks(page);
  await sleep(1000);
  assert.equal(await ticks(page), held, 'no tick while the panel holds the game');
  // The pad is above the panel on the page; a touch on it goes back to the game.
  await page.evaluate(() => document.getElementById('surface').scrollIntoView());
  await tap(page, 'Right');
  await page.waitForFunction((held) => window.kvaplinTicks > held + 5, {timeout: patience}, held);
  assert.equal(await page.$eval('#files', (panel) => panel.hidden), false, 'the panel is still open');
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
