// The README's picture of the web edition, docs/screenshots/web.png, shows the stage (the game's
// screen) as the page shows it now. When the build changes it, `node tests/web/readme_figures.mjs`
// takes it anew. (The programs' sizes in docs/web-sizes.md are checked by site_sizes.mjs.)
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import {serveSiteInBrowser, patience, sleep} from './lib.mjs';
import {readPng} from './png.mjs';
import {screenshotPath, showReadmePicture} from './readme_figures.mjs';

const site = serveSiteInBrowser();
const remedy = 'run node tests/web/readme_figures.mjs after bash scripts/web --build-only';

test('docs/screenshots/web.png shows the stage as the built site draws it', async () => {
  const picture = readPng(await readFile(screenshotPath));
  assert.deepEqual([picture.width, picture.height], [1100, 760], remedy);
  const page = await showReadmePicture(site.browser, site.url);
  const clip = await page.$eval('#stage', (stage) => {
    const rect = stage.getBoundingClientRect();
    return {x: Math.round(rect.left), y: Math.round(rect.top), width: Math.round(rect.width),
            height: Math.round(Math.min(rect.bottom, 760) - rect.top)};
  });
  // The stage as the page shows it now, every 5th pixel against the picture; the game may take a
  // moment to reach the picture's state.
  let differing = -1;
  for (let waited = 0; waited < patience && differing !== 0; waited += 500) {
    if (waited > 0) await sleep(500);
    const now = readPng(Buffer.from(await page.screenshot({clip})));
    differing = 0;
    for (let y = 0; y < clip.height; y += 5) {
      for (let x = 0; x < clip.width; x += 5) {
        if (now.pixel(x, y).join() !== picture.pixel(clip.x + x, clip.y + y).join()) differing++;
      }
    }
  }
  assert.equal(differing, 0, `sampled stage pixels differ from the picture: ${remedy}`);
  await page.close();
});
