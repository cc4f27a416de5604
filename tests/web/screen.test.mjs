// The screen fitted to the window: whole factors of device pixels exact, any other size scaled by
// the whole factor and then smoothly, so that a phone's narrow screen still shows every column of
// the text.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serveSiteInBrowser, openProgram, sleep, patience} from './lib.mjs';
import {readPng} from './png.mjs';

const site = serveSiteInBrowser();

const luminance = (data, i) => 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];

// The 640 x 480 picture shrunk to `width` x `height` by averaging over each target pixel's area:
// luminance per pixel.
function shrinkByArea(source, width, height) {
  const out = new Float64Array(width * height);
  const sx = 640 / width;
  const sy = 480 / height;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let sum = 0;
      let weight = 0;
      for (let v = Math.floor(y * sy); v < Math.min(480, Math.ceil((y + 1) * sy)); v++) {
        const wy = Math.min(v + 1, (y + 1) * sy) - Math.max(v, y * sy);
        for (let u = Math.floor(x * sx); u < Math.min(640, Math.ceil((x + 1) * sx)); u++) {
          const wx = Math.min(u + 1, (x + 1) * sx) - Math.max(u, x * sx);
          sum += wx * wy * luminance(source, (v * 640 + u) * 4);
          weight += wx * wy;
        }
      }
      out[y * width + x] = sum / weight;
    }
  }
  return out;
}

// What the screen shows: a screenshot of the canvas's box in device pixels, as {width, height,
// data} with red, green, blue and alpha bytes per pixel.
async function shownPixels(page) {
  const box = await page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return {x: rect.left, y: rect.top, width: rect.width, height: rect.height};
  });
  const picture = readPng(Buffer.from(await page.screenshot({clip: box, type: 'png'})));
  const data = new Uint8Array(picture.width * picture.height * 4);
  for (let y = 0; y < picture.height; y++) {
    for (let x = 0; x < picture.width; x++) data.set([...picture.pixel(x, y), 255], (y * picture.width + x) * 4);
  }
  return {width: picture.width, height: picture.height, data};
}

const canvasPixels = (page) => page.evaluate(() =>
  Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data));

test('at 390 x 844 the screen is 390 pixels wide and keeps every column of the text', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 1});
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 390,
                             {timeout: patience});
  await sleep(500);
  const source = await canvasPixels(page);
  const shown = await shownPixels(page);
  assert.equal(shown.width, 390);
  assert.equal(shown.height, Math.round(480 * 390 / 640));

  // The menu's three lines of white text on black, rows 144 to 207 of the screen: each column's
  // brightness summed over those rows, on the screen and in the picture shrunk by area.
  const reference = shrinkByArea(source, shown.width, shown.height);
  const top = Math.floor(144 * shown.height / 480);
  const bottom = Math.ceil(208 * shown.height / 480);
  let inkColumns = 0;
  for (let x = 0; x < shown.width; x++) {
    let expected = 0;
    let seen = 0;
    for (let y = top; y < bottom; y++) {
      expected += reference[y * shown.width + x];
      seen += luminance(shown.data, (y * shown.width + x) * 4);
    }
    if (expected < 255) continue;  // less than one white pixel's worth: between the letters
    inkColumns++;
    assert.ok(seen >= 0.5 * expected, `column ${x} shows ${Math.round(seen)} of the text's ${Math.round(expected)}`);
  }
  assert.ok(inkColumns > 40, `the text covers ${inkColumns} columns`);
  await page.close();
});

test('a whole factor of device pixels shows every screen pixel as an exact square', async () => {
  const page = await openProgram(site.browser, site.url + 'kvaplin.html');
  // The height under the header, which may wrap at the width.
  for (const [width, room, ratio, factor] of [[1280, 960, 1, 2], [700, 480, 2, 2], [640, 600, 1, 1]]) {
    await page.setViewport({width, height: 2000, deviceScaleFactor: ratio});
    const header = await page.evaluate(() => document.querySelector('header').offsetHeight);
    const height = header + room;
    await page.setViewport({width, height, deviceScaleFactor: ratio});
    await page.waitForFunction((css) => document.getElementById('screen').getBoundingClientRect().width === css,
                               {timeout: patience}, 640 * factor / ratio);
    await sleep(300);
    const source = await canvasPixels(page);
    const shown = await shownPixels(page);
    assert.equal(shown.width, 640 * factor, `${width} x ${height} at ${ratio}`);
    let wrong = 0;
    for (let y = 0; y < shown.height; y++) {
      for (let x = 0; x < shown.width; x++) {
        const from = (Math.floor(y / factor) * 640 + Math.floor(x / factor)) * 4;
        const to = (y * shown.width + x) * 4;
        if (source[from] !== shown.data[to] || source[from + 1] !== shown.data[to + 1] ||
            source[from + 2] !== shown.data[to + 2]) wrong++;
      }
    }
    assert.equal(wrong, 0, `${width} x ${height} at ${ratio}: pixels that are not the screen's`);
  }
  await page.close();
});
