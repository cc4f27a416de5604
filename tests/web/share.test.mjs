// Share links in the browser: a level saved in kvedit.html is shared once the checker has won it;
// its link, opened in a fresh browser profile, plays it without touching the player's files;
// "Keep this level" stores it; "Watch the win" replays the checker's win to the door; a damaged
// link is refused with the reason and changes nothing. Both kinds of link are shown as a QR code
// that zbarimg reads back as the link, on a desktop and on a phone's screen. Two levels shared
// from kvedit make one pack link, which plays them one after the other and keeps them both, once.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serveSiteInBrowser, startBrowser, openProgram, type, patience, sleep, storedFile, storeFile,
        waitForPixels, pixel, colours, press, fetched, waitInDocument} from './lib.mjs';
import {decodeQrCode} from './qr_decode.mjs';

const site = serveSiteInBrowser();

const shareState = (page) => page.evaluate(() => ({...window.kvaplin.share, checked: window.kvaplin.share.checked}));

// Opens a page whose program may never start (a refused link).
async function openPage(browser, url, errors = []) {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (process.env.KVAPLIN_TEST_LOG) console.log('[page]', message.type(), message.text());
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url, {waitUntil: 'load'});
  return page;
}

// The play directory kept in a browser, every file with its bytes (opened read-only).
async function storeContents(page) {
  return page.evaluate(async () => {
    const store = await (await import('./store.js')).openStore();
    const files = {};
    for (const file of await store.list()) files[file.name] = Array.from(await store.read(file.name));
    return files;
  });
}

// The QR code the share panel shows: what zbarimg reads in a screenshot of it, after checking
// that it is labelled and that each of its modules is a square of whole device pixels.
async function qrCodeText(page) {
  const canvas = await page.waitForSelector('#share-qr-code', {timeout: patience});
  const drawn = await canvas.evaluate((canvas) => ({
    label: canvas.getAttribute('aria-label'), role: canvas.getAttribute('role'),
    width: canvas.width, height: canvas.height,
    shown: canvas.getBoundingClientRect().width * window.devicePixelRatio,
    right: canvas.getBoundingClientRect().right, room: document.documentElement.clientWidth,
  }));
  assert.deepEqual([drawn.label, drawn.role], ['QR code of the link', 'img']);
  assert.equal(drawn.height, drawn.width);
  assert.ok(Math.abs(drawn.shown - drawn.width) < 0.1, `one canvas pixel is one device pixel: ${drawn.shown} ${drawn.width}`);
  assert.ok(drawn.right <= drawn.room, `the code fits the window: ${drawn.right} > ${drawn.room}`);
  const modules = await page.evaluate(async (link) => (await window.kvaplin.qrCode()).encode(link).size + 8,
                                      await page.$eval('#share-link', (field) => field.value));
  assert.equal(drawn.width % modules, 0, `${modules} modules in ${drawn.width} pixels`);
  return decodeQrCode(Buffer.from(await canvas.screenshot()));
}

// The QR code on a phone's screen: 360 x 740 CSS pixels, three device pixels to one.
async function qrCodeTextOnPhone(page) {
  await page.setViewport({width: 360, height: 740, deviceScaleFactor: 3});
  await page.waitForFunction(() => document.getElementById('share-qr-code').getBoundingClientRect().right <= 360,
                             {timeout: patience});
  const fits = await page.$eval('#share-link', (field) => field.getBoundingClientRect().right <= 360);
  assert.ok(fits, 'the link field fits the phone\'s width');
  return qrCodeText(page);
}

async function sharedLink() {
  const page = await openProgram(site.browser, site.url + 'kvedit.html?level=2');
  await sleep(300);
  const before = await page.evaluate(() => window.kvaplin.page.stored);
  await type(page, 's');
  await type(page, 'sdileni\n');
  await type(page, '13\n');
  await page.waitForFunction((before) => window.kvaplin.page.stored > before, {timeout: patience}, before);
  await page.waitForSelector('#share-button:not([hidden])', {timeout: patience});
  assert.equal(await page.$eval('#share-button', (button) => button.textContent), 'Share this level (uroven13.ur)');
  // The QR encoder comes with the first link, not with the page.
  assert.equal(await fetched(page, 'qr_code.js'), false, 'the page has not fetched qr_code.js before a link shows');
  await page.click('#share-button');
  await page.waitForFunction(() => window.kvaplin.share.link !== '' || window.kvaplin.share.shareReason !== '',
                             {timeout: patience});
  const state = await shareState(page);
  assert.equal(state.shareReason, '');
  const level = await storedFile(page, 'uroven13.ur');
  assert.equal(await page.$eval('#share-link', (field) => field.value), state.link);
  assert.equal(await qrCodeText(page), state.link);
  assert.equal(await fetched(page, 'qr_code.js'), true);
  assert.equal(await qrCodeTextOnPhone(page), state.link);
  await page.close();
  return {link: state.link, level};
}

test('a level saved in kvedit is shared, played from its link, kept, and its win watched', async () => {
  const {link, level} = await sharedLink();
  assert.match(link, /\/kvaplin\.html#play=kvl1\.[A-Za-z0-9_-]+$/);
  assert.equal(level.subarray(4810).toString('latin1'), 'sdileni         ');

  const fresh = await startBrowser();
  try {
    const errors = [];
    const page = await openPage(fresh.browser, link, errors);
    await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
    let state = await shareState(page);
    assert.equal(state.status, 'playing');
    assert.equal(state.number, 13);
    assert.deepEqual(await storeContents(page), {}, 'playing the link stores nothing');

    await page.waitForFunction(() => window.kvaplin.share.checked !== null, {timeout: patience});
    assert.equal((await shareState(page)).checked.ok, true);
    await page.click('#share-keep');
    await page.waitForFunction(() => window.kvaplin.share.kept !== 0, {timeout: patience});
    state = await shareState(page);
    assert.equal(state.kept, 13, 'the first free number after the bundled levels');
    const kept = await storeContents(page);
    assert.deepEqual(Object.keys(kept), ['uroven13.ur']);
    assert.deepEqual(Buffer.from(kept['uroven13.ur']), level, 'kept byte for byte');

    await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#share-watch')]);
    await waitInDocument(page, () => window.kvaplin?.share.mode === 'win' && window.kvaplin.page.frameTimes.length > 0);
    // The replay of the win ends after the door has taken the game to the next level.
    await page.waitForFunction(() => window.kvaplin.page.ended, {timeout: 4 * patience});
    const ended = await page.evaluate(() => ({status: window.kvaplin.page.exitStatus, lines: window.kvaplin.page.errorLines}));
    assert.equal(ended.status, 0, ended.lines.join('\n'));
    // The door of level 13 took the game on to level 14, which the scratch directory lacks: the
    // closing screen, green, with the last-level text.
    await waitForPixels(page, [[5, 5, 2], [635, 475, 2]]);
    assert.deepEqual(Object.keys(await storeContents(page)), ['uroven13.ur'], 'watching stores nothing');
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    await fresh.close();
  }
});

test('"Keep this level" never overwrites a level another page stored while it chose the number', async () => {
  const {link, level} = await sharedLink();
  const fresh = await startBrowser();
  try {
    // The other tab: the game's page on the player's files.
    const other = await openProgram(fresh.browser, site.url + 'kvaplin.html');
    const othersLevel = Buffer.from(level);
    othersLevel.writeInt16LE(othersLevel.readInt16LE(8) === 3 ? 5 : 3, 8);

    // The shared level's page, whose store lets the other tab store level 13 (the first free
    // number) the moment after the page has listed the files.
    const page = await fresh.browser.newPage();
    await page.exposeFunction('kvaplinBetween', () => storeFile(other, 'uroven13.ur', othersLevel));
    await page.goto(link, {waitUntil: 'load'});
    await page.waitForFunction(() => window.kvaplin.share.checked !== null &&
                               !document.getElementById('share-keep').disabled, {timeout: patience});
    await page.evaluate(() => {
      const store = window.kvaplin.share.store;
      const list = store.list.bind(store);
      store.list = async () => {
        const files = await list();
        if (window.kvaplinArmed) {
          window.kvaplinArmed = false;
          await window.kvaplinBetween();
        }
        return files;
      };
      window.kvaplinArmed = true;
    });
    await page.click('#share-keep');
    await page.waitForFunction(() => window.kvaplin.share.kept !== 0, {timeout: patience});
    assert.equal(await page.evaluate(() => window.kvaplinArmed), false, 'the other tab stored level 13 in between');
    assert.equal((await shareState(page)).kept, 14);
    const stored = await storeContents(page);
    assert.deepEqual(Buffer.from(stored['uroven13.ur']), othersLevel, 'the other tab\'s level 13 as it stored it');
    assert.deepEqual(Buffer.from(stored['uroven14.ur']), level, 'the shared level kept as 14');
    await page.close();
    await other.close();
  } finally {
    await fresh.close();
  }
});

test('a damaged link is refused with the reason and the player\'s files stay as they were', async () => {
  const {link} = await sharedLink();
  const at = link.indexOf('#play=') + 20;
  const damaged = link.slice(0, at) + (link[at] === 'A' ? 'B' : 'A') + link.slice(at + 1);
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  const before = await storeContents(page);
  assert.ok(Object.keys(before).includes('uroven13.ur'));
  await page.close();

  const opened = await openPage(site.browser, damaged);
  await waitInDocument(opened, () => window.kvaplin?.share.status === 'refused');
  assert.equal((await shareState(opened)).reason, 'the level code is damaged (its checksum does not match)');
  assert.match(await opened.$eval('#share', (bar) => bar.textContent),
               /This link is refused: the level code is damaged \(its checksum does not match\)/);
  await sleep(500);
  assert.equal(await opened.evaluate(() => window.kvaplin.page.frameTimes.length), 0, 'the game does not start');
  assert.deepEqual(await storeContents(opened), before);
  await opened.close();
});

test('a game played in the page is shared as a run, and its link replays it to its end', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  await sleep(300);
  await page.keyboard.press('Enter');  // "Hrat KVAPLIN"
  await sleep(1500);
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowUp', 'ArrowLeft']) {
    await page.keyboard.press(key);
    await sleep(200);
  }
  await page.keyboard.press('Escape');  // the menu, then "Konec"
  await sleep(300);
  for (const key of ['ArrowDown', 'ArrowDown', 'Enter']) {
    await page.keyboard.press(key);
    await sleep(150);
  }
  await page.waitForFunction(() => window.kvaplin.page.ended, {timeout: patience});
  await page.waitForSelector('#share-run', {timeout: patience});
  await page.click('#share-run');
  await page.waitForFunction(() => window.kvaplin.share.link !== '' || window.kvaplin.share.shareReason !== '',
                             {timeout: patience});
  const {link, shareReason} = await shareState(page);
  assert.equal(shareReason, '');
  assert.match(link, /\/kvaplin\.html#watch=kvr1\.[A-Za-z0-9_-]+$/);
  assert.equal(await page.$eval('#share-copy', (button) => button.textContent), 'Copy', 'the run\'s link has Copy');
  assert.equal(await qrCodeText(page), link);
  assert.equal(await qrCodeTextOnPhone(page), link);
  await page.close();

  const fresh = await startBrowser();
  try {
    const errors = [];
    const watched = await openPage(fresh.browser, link, errors);
    await waitInDocument(watched, () => window.kvaplin?.share.status === 'playing');
    // The replay goes through the game to "Konec", as it was played, and ends there.
    await watched.waitForFunction(() => window.kvaplin.page.ended, {timeout: 2 * patience});
    const ended = await watched.evaluate(() => ({status: window.kvaplin.page.exitStatus, lines: window.kvaplin.page.errorLines}));
    assert.equal(ended.status, 0, ended.lines.join('\n'));
    assert.deepEqual(ended.lines, []);
    assert.deepEqual(await storeContents(watched), {}, 'watching a run stores nothing');
    await watched.close();
  } finally {
    await fresh.close();
  }
});

// A level file as the level editor writes it (width and height 48.0), with the floor of row 11
// under the start at (5, 10), the door at (`door`, 10) and, when asked, a ceiling over row 10.
function levelFile(door, ceiling) {
  const bytes = Buffer.alloc(4826);
  bytes.writeFloatLE(48, 0);
  bytes.writeFloatLE(48, 4);
  const cell = (x, y, code) => bytes.writeInt16LE(code, 8 + 2 * (x * 49 + y));
  for (let x = 1; x <= 46; x++) {
    cell(x, 11, 1);
    if (ceiling) cell(x, 9, 1);
  }
  cell(5, 10, 2);
  cell(door, 10, 3);
  bytes.write('balicek'.padEnd(16, ' '), 4810, 'latin1');
  return bytes;
}

test('kvedit shares two levels as a pack whose link plays the second after the first\'s door, and Keep stores both once', async () => {
  const first = levelFile(6, false);
  const second = levelFile(7, true);
  let link;
  const maker = await startBrowser();
  try {
    const game = await openProgram(maker.browser, site.url + 'kvaplin.html');
    await storeFile(game, 'uroven13.ur', first);
    await storeFile(game, 'uroven14.ur', second);
    await game.close();
    const page = await openProgram(maker.browser, site.url + 'kvedit.html?level=13');
    await sleep(300);
    const before = await page.evaluate(() => window.kvaplin.page.stored);
    await type(page, 's');
    await type(page, 'balicek\n');
    await type(page, '13\n');
    await page.waitForFunction((before) => window.kvaplin.page.stored > before, {timeout: patience}, before);
    await page.waitForSelector('#share-button:not([hidden])', {timeout: patience});
    await page.$eval('#share-last', (field) => { field.value = '14'; });
    await page.click('#share-button');
    await page.waitForFunction(() => window.kvaplin.share.link !== '' || window.kvaplin.share.shareReason !== '',
                               {timeout: patience});
    const state = await shareState(page);
    assert.equal(state.shareReason, '');
    link = state.link;
    assert.match(link, /\/kvaplin\.html#play=kvp1\.[A-Za-z0-9_-]+$/);
    assert.match(await page.$eval('#share', (bar) => bar.textContent), /Levels 13 to 14 can be won/);
    await page.close();
  } finally {
    await maker.close();
  }

  const fresh = await startBrowser();
  try {
    const errors = [];
    const page = await openPage(fresh.browser, link, errors);
    await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience});
    assert.deepEqual((await shareState(page)).numbers, [13, 14]);
    await press(page, 'Enter');  // "Hrat KVAPLIN": level 13, after its intro
    // The floor under the figure (the wall picture's bricks), and no ceiling over it.
    const floor = [[322, 292, 12], [322, 287, 8]];
    const ceiling = [[322, 192, 12], [322, 187, 8]];
    await waitForPixels(page, floor);
    assert.deepEqual(await pixel(page, 322, 192), colours[0], 'level 13 has no ceiling');
    await press(page, 'ArrowRight');  // onto the door: level 13 is won, level 14 starts
    await waitForPixels(page, [...floor, ...ceiling]);

    await page.waitForFunction(() => window.kvaplin.share.checked !== null, {timeout: 2 * patience});
    assert.equal((await shareState(page)).checked.ok, true, (await shareState(page)).checked.text);
    await page.click('#share-keep');
    await page.waitForFunction(() => window.kvaplin.share.kept !== 0, {timeout: patience});
    assert.equal((await shareState(page)).kept, 13);
    const kept = await storeContents(page);
    assert.deepEqual(Object.keys(kept).sort(), ['uroven13.ur', 'uroven14.ur']);
    assert.deepEqual(Buffer.from(kept['uroven13.ur']).subarray(0, 4810), first.subarray(0, 4810));
    assert.deepEqual(Buffer.from(kept['uroven14.ur']), second);

    // The same link again: the levels are there already, and nothing is stored twice.
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction(() => window.kvaplin.share.checked !== null &&
                               !document.getElementById('share-keep').disabled, {timeout: 2 * patience});
    await page.click('#share-keep');
    await page.waitForFunction(() => window.kvaplin.share.kept !== 0, {timeout: patience});
    assert.equal((await shareState(page)).kept, 13);
    assert.match(await page.$eval('#share', (bar) => bar.textContent), /Already kept as levels 13 to 14/);
    assert.deepEqual(await storeContents(page), kept);
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    await fresh.close();
  }
});

test('a link opened in a page that already shows the game plays it', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  assert.equal(await page.evaluate(() => window.kvaplin.share.mode), null);
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}),
                     page.evaluate(() => { location.hash = '#play=kvl1.damaged'; })]);
  await waitInDocument(page, () => window.kvaplin?.share.status === 'refused');
  assert.equal(await page.evaluate(() => window.kvaplin.share.mode), 'play');
  await page.close();
});
