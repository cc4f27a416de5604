// Takes the README's picture of the web edition: index.html in headless Chromium, level 1 on the
// play screen, the page at 1100 x 760.
//   node tests/web/screenshot.mjs docs/screenshots/web.png    (after bash scripts/web --build-only)
import {startServer, startBrowser, openProgram, press, waitForPixels, sleep} from './lib.mjs';

const target = process.argv[2] ?? 'web.png';
const server = await startServer();
const chromium = await startBrowser();
try {
  const page = await openProgram(chromium.browser, server.url + 'index.html');
  await page.setViewport({width: 1100, height: 760});
  await sleep(300);
  await press(page, 'Enter');
  await waitForPixels(page, [[94, 64, 10], [220, 460, 12]]);
  await press(page, ['ArrowRight', 'ArrowRight'], 200);
  await sleep(300);
  await page.screenshot({path: target});
} finally {
  await chromium.close();
  await server.close();
}
