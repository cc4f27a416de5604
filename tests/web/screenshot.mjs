// Takes the README's picture of the web edition (see readme_figures.mjs, which also writes the
// sizes of docs/web-sizes.md):
//   node tests/web/screenshot.mjs docs/screenshots/web.png    (after bash scripts/web --build-only)
import {startServer, startBrowser} from './lib.mjs';
import {showReadmePicture} from './readme_figures.mjs';

const target = process.argv[2] ?? 'web.png';
const server = await startServer();
const chromium = await startBrowser();
try {
  const page = await showReadmePicture(chromium.browser, server.url);
  await page.screenshot({path: target});
} finally {
  await chromium.close();
  await server.close();
}
