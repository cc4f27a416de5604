// The sound switch of the page: off as delivered, so no sound at all; with ?sound=1 the level
// tune's tones reach Web Audio as square waves at their instants, once a key has let the page
// start its sound.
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
