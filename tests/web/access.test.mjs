// The pages for a keyboard alone and for screen readers: F6 leaves the program's screen, Tab then
// walks every control with a ring where the focus is and comes back to the screen, which has the
// keys again; Esc in a panel closes it; and axe-core finds nothing serious or critical on any page
// in any state (menu, panel open, share bar, refused link, end box, the touch pad).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {KnownDevices} from 'puppeteer-core';
import {serveSiteInBrowser, openProgram, patience, sleep, waitInDocument} from './lib.mjs';

const site = serveSiteInBrowser();
const axeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// What has the focus: its id, or its tag and text.
const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  return element.id || `${element.tagName.toLowerCase()} ${element.textContent.trim().slice(0, 30)}`;
});

// The page's controls that the keyboard can reach now, named as `focused` names them.
const reachable = (page) => page.evaluate(() => Array.from(document.querySelectorAll(
  'a[href], button, input, select, summary, [tabindex]')).filter((element) =>
  element.tabIndex >= 0 && !element.disabled && element.getClientRects().length > 0 &&
  getComputedStyle(element).visibility !== 'hidden' && element.id !== 'screen')
  .map((element) => element.id || `${element.tagName.toLowerCase()} ${element.textContent.trim().slice(0, 30)}`));

const keysPressed = (page) => page.evaluate(() => window.kvaplin.page.keysPressed);

test('F6 leaves the screen, Tab walks every control with a focus ring and comes back to the screen', async () => {
  for (const name of ['kvaplin.html', 'kvedit.html']) {
    const page = await openProgram(site.browser, site.url + name);
    assert.equal(await focused(page), 'screen', `${name}: the program has the keys at the start`);
    // Tab is the program's own while it has the keys.
    const before = await keysPressed(page);
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'screen', `${name}: Tab stays with the program`);
    assert.equal(await keysPressed(page), before + 1, `${name}: the program got the Tab`);

    await page.keyboard.press('F6');
    assert.notEqual(await focused(page), 'screen', `${name}: F6 leaves the screen`);
    const expected = await reachable(page);
    const walked = [];
    for (let presses = 0; presses < 80 && (await focused(page)) !== 'screen'; presses++) {
      const here = await focused(page);
      if (here !== 'body ' && !here.startsWith('body')) {
        walked.push(here);
        const ring = await page.evaluate(() => {
          const style = getComputedStyle(document.activeElement);
          return {style: style.outlineStyle, width: parseFloat(style.outlineWidth)};
        });
        assert.ok(ring.style !== 'none' && ring.width >= 2, `${name}: ${here} shows where the focus is: ${JSON.stringify(ring)}`);
      }
      await page.keyboard.press('Tab');
    }
    assert.equal(await focused(page), 'screen', `${name}: Tab comes back to the screen`);
    for (const control of expected) assert.ok(walked.includes(control), `${name}: ${control} is reached (${walked.join(', ')})`);
    // The screen has the keys again.
    const back = await keysPressed(page);
    await page.keyboard.press('ArrowRight');
    assert.equal(await keysPressed(page), back + 1, `${name}: the keys reach the program again`);
    await page.close();
  }
});

test('a control used from the keyboard keeps the focus, and Esc in a panel gives the program the keys', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  // The Files panel opened from the keyboard: the keyboard goes on in the panel.
  await page.focus('#files-button');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#file-list tr[data-name="uroven1.ur"]', {timeout: patience});
  assert.equal(await focused(page), 'files', 'the panel has the focus');
  await page.keyboard.press('Tab');
  assert.ok(await page.evaluate(() => document.getElementById('files').contains(document.activeElement)),
            'Tab goes on in the panel');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#files', (panel) => panel.hidden), true, 'Esc closes the panel');
  assert.equal(await focused(page), 'screen');

  // A switch used from the keyboard while a game is on: the question has the focus, Esc keeps
  // playing and gives the keys back.
  await page.keyboard.press('ArrowRight');
  await page.focus('#sound');
  await page.keyboard.press('Space');
  await page.waitForSelector('#restart-question:not([hidden])', {timeout: patience});
  assert.equal(await focused(page), 'restart-no');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#restart-question', (question) => question.hidden), true);
  assert.equal(await page.$eval('#sound', (box) => box.checked), false, 'the switch is as it was');
  assert.equal(await focused(page), 'screen');
  // Shift+F6 goes to the controls above the screen, F6 back.
  await page.keyboard.down('Shift');
  await page.keyboard.press('F6');
  await page.keyboard.up('Shift');
  assert.ok(await page.evaluate(() => document.querySelector('header').contains(document.activeElement)),
            'Shift+F6: the header\'s last control');
  await page.keyboard.press('F6');
  assert.equal(await focused(page), 'screen');
  await page.close();
});

// The serious and critical findings of axe-core on the page as it is now, as "rule: target" lines.
async function axeFindings(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({path: axeSource});
  const results = await page.evaluate(() => window.axe.run(document, {resultTypes: ['violations']}));
  return results.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact))
    .flatMap((violation) => violation.nodes.map((node) => `${violation.id}: ${node.target.join(' ')}`));
}

test('axe-core finds nothing serious or critical on any page in any state', async () => {
  const states = [
    ['index.html', 'the start page'],
    ['kvaplin.html', 'the game\'s menu'],
    ['kvedit.html', 'the level editor'],
    ['obredit.html', 'the picture editor'],
    ['kvaplin.html', 'the Files panel open', async (page) => {
      await page.click('#files-button');
      await page.waitForSelector('#file-list tr[data-name="uroven1.ur"]', {timeout: patience});
    }],
    ['kvaplin.html#play=kvl1.damaged', 'a refused link in the share bar', async (page) => {
      await waitInDocument(page, () => window.kvaplin?.share.status === 'refused');
    }],
    ['kvaplin.html?level=abc', 'a refused query'],
    ['kvaplin.html?level=98', 'the end box', async (page) => {
      await page.waitForFunction(() => window.kvaplin.page.ended, {timeout: patience});
    }],
  ];
  for (const [address, state, reach] of states) {
    const page = await site.browser.newPage();
    await page.setViewport({width: 1400, height: 1100});
    await page.goto(site.url + address, {waitUntil: 'load'});
    await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0 || window.kvaplin?.page.refused ||
                               window.kvaplin?.page.ended, {timeout: patience});
    if (reach) await reach(page);
    await sleep(200);
    assert.deepEqual(await axeFindings(page), [], `${address}: ${state}`);
    await page.close();
  }
  // A phone with the touch pad shown.
  const page = await site.browser.newPage();
  await page.emulate(KnownDevices['Pixel 5']);
  await page.goto(site.url + 'kvaplin.html', {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0 && window.kvaplin.pad, {timeout: patience});
  const box = await (await page.$('#screen')).boundingBox();
  await page.touchscreen.tap(box.x + 10, box.y + 10);
  await page.waitForFunction(() => window.kvaplin.pad.shown, {timeout: patience});
  assert.deepEqual(await axeFindings(page), [], 'the touch pad on a phone');
  await page.close();
});

test('the live region mirrors the screen\'s text: the menu, a level\'s start and the game\'s end', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  const region = () => page.$eval('#screen-text', (element) => ({
    lang: element.lang, live: element.getAttribute('aria-live'),
    lines: Array.from(element.children, (line) => line.textContent)}));
  const showing = (text) => page.waitForFunction((text) =>
    Array.from(document.getElementById('screen-text').children).some((line) => line.textContent.includes(text)),
  {timeout: patience}, text);
  // The menu's three entries.
  await showing('Hrat KVAPLIN');
  const menu = await region();
  assert.deepEqual([menu.lang, menu.live], ['cs', 'polite']);
  for (const entry of ['Hrat KVAPLIN', 'Instrukce', 'Konec']) {
    assert.ok(menu.lines.some((line) => line.includes(entry)), menu.lines.join(' | '));
  }
  // Level 1's start: its intro names the level.
  await page.keyboard.press('Enter');
  await showing('UROVEN');
  assert.ok((await region()).lines.some((line) => /UROVEN\s+1\b/.test(line)), (await region()).lines.join(' | '));
  // Giving up the level for a life, again and again, until the game ends.
  for (let tries = 0; tries < 60; tries++) {
    if ((await region()).lines.some((line) => line.includes('KONCIS'))) break;
    await page.keyboard.press(tries % 2 === 0 ? 'r' : 'Enter');
    await sleep(250);
  }
  await showing('JE MI LITO! KONCIS!');
  await page.close();
});
