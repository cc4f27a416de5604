// The sound switch of the page: off as delivered, so no sound at all; with ?sound=1 the level
// tune's tones reach Web Audio as square waves at their instants, once a key has let the page
// start its sound; a hidden page cuts its tones and goes on with the tune when it shows again.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serveSiteInBrowser, openProgram, press, waitForPixels, patience, sleep} from './lib.mjs';

const site = serveSiteInBrowser();

// One period of the music clock in milliseconds: 2048 / 1,193,182 s.
const period = 2048 / 1193182 * 1000;

// The level tune "o1l24eeggbbggeeggeee": 15 notes of octave 1 (E 165, G 196, B 247 Hz), each a tone
// of 42 periods and a rest of 6 periods.
const levelTune = [165, 165, 196, 196, 247, 247, 196, 196, 165, 165, 196, 196, 165, 165, 165];

test('with ?sound=1 the level tune reaches Web Audio at its instants', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html?sound=1');
  assert.equal(await page.$eval('#sound', (element) => element.checked), true);
  await sleep(300);
  await press(page, 'Enter');  // starts level 1, whose intro plays the level tune
  await page.waitForFunction((count) => (Module.toneLog || []).length >= count, {timeout: patience},
                             levelTune.length);
  const tones = await page.evaluate(() => Module.toneLog);
  assert.equal(await page.evaluate(() => KV.audio.state), 'running', 'the key started the audio context');
  assert.ok(tones.every((tone) => tone.wave === 'square'), 'every tone is a square wave');

  assert.deepEqual(tones.slice(0, levelTune.length).map((tone) => tone.frequency), levelTune);
  for (let i = 0; i < levelTune.length; i++) {
    const tone = tones[i];
    assert.ok(Math.abs(tone.end - tone.start - 42 * period) < 0.01, `tone ${i} lasts 42 periods`);
    assert.ok(Math.abs(tone.contextEnd - tone.contextStart - 42 * period / 1000) < 1e-5,
              `tone ${i} is scheduled for 42 periods`);
    if (i > 0) {
      assert.ok(Math.abs(tone.start - tones[i - 1].start - 48 * period) < 0.01, `tone ${i} starts 48 periods after`);
      assert.ok(Math.abs(tone.contextStart - tones[i - 1].contextStart - 48 * period / 1000) < 1e-5,
                `tone ${i} is scheduled 48 periods after the one before`);
    }
  }
  await page.close();
});

test('as delivered the page makes no sound', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  assert.equal(await page.$eval('#sound', (element) => element.checked), false);
  await sleep(300);
  await press(page, 'Enter');
  // The intro's one-second wait in place of the tune, then the play screen.
  await waitForPixels(page, [[94, 64, 10], [50, 50, 8]]);
  assert.equal(await page.evaluate(() => (Module.toneLog || []).length), 0);
  assert.equal(await page.evaluate(() => KV.audio), null, 'no audio context');
  await page.close();
});

test('a hidden page cuts its tones, and the tune goes on where it stood when the page shows again', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html?sound=1');
  await sleep(300);
  await press(page, 'Enter');
  // Hidden during the tune's fourth note.
  await page.waitForFunction(() => (Module.toneLog || []).length > 0 &&
    performance.now() > Module.toneLog[0].start + 3.5 * 48 * 2048 / 1193182 * 1000, {timeout: patience, polling: 5});
  const other = await site.browser.newPage();
  await other.goto(site.url + 'content/files.json');
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: patience});
  const hiddenAt = await page.evaluate(() => performance.now());
  const given = await page.evaluate(() => Module.toneLog.length);
  // Every tone ended by the time the page was hidden; those still to come ended as they were
  // to begin, unheard.
  const cut = await page.evaluate(() => Module.toneLog.map((tone) => ({start: tone.start, end: tone.end})));
  assert.ok(cut.every((tone) => tone.end <= hiddenAt + 1 || tone.end === tone.start),
            JSON.stringify(cut.map((tone) => [tone.start - hiddenAt, tone.end - hiddenAt])));
  const played = cut.filter((tone) => tone.end > tone.start).length;
  assert.ok(played >= 3 && played < levelTune.length, `${played} tones sounded before the page was hidden`);
  await sleep(1000);
  assert.equal(await page.evaluate(() => Object.keys(KV.tones).length), 0, 'nothing sounds while hidden');

  await page.evaluate(() => document.addEventListener('visibilitychange', () => {
    if (!document.hidden) window.shownAt = performance.now();
  }));
  await page.bringToFront();
  await page.waitForFunction(() => window.shownAt !== undefined, {timeout: patience});
  const shownAt = await page.evaluate(() => window.shownAt);
  // Given again: the rest of the tune, from the cut note on (or from the next one when the page
  // was hidden between two notes), each later note after the page showed.
  const afterCut = levelTune.slice(played);
  await page.waitForFunction((count) => Module.toneLog.length >= count, {timeout: patience}, given + afterCut.length);
  await sleep(300);
  const again = (await page.evaluate(() => Module.toneLog)).slice(given);
  const frequencies = again.map((tone) => tone.frequency);
  const startsWith = (notes) => notes.every((frequency, i) => frequencies[i] === frequency);
  const fromCut = startsWith(levelTune.slice(played - 1));
  assert.ok(fromCut || startsWith(afterCut), `the tune goes on: ${frequencies.join(' ')} after ${played} notes`);
  assert.ok(again.slice(fromCut ? 1 : 0, fromCut ? afterCut.length + 1 : afterCut.length)
    .every((tone) => tone.start >= shownAt - 5), 'the later notes start after the return');
  await other.close();
  await page.close();
});
