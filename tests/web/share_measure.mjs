// Measures the share links in headless Chromium (not a test: it prints figures and ends with
// status 1 when a target is missed): for every bundled level, the share check in the page (the
// checker in its worker: search, replay through the game and the code; target 3 s) and its
// code's length (target 700 characters); then, for each level's #play= link opened in a new page,
// the time from the navigation to the menu's first frame, and to the level's first frame (its
// intro) when Enter is pressed at once on the menu (target 1 s).
// Run after `bash scripts/web --build-only`:  node tests/web/share_measure.mjs
import {startServer, startBrowser, openProgram, patience} from './lib.mjs';

const round = (value) => Math.round(value);

async function shareChecks(page, numbers) {
  return page.evaluate(async (numbers) => {
    const bundle = await (await import('./bundle.js')).bundledFiles();
    const files = {};
    for (const [name, bytes] of bundle) files[name] = bytes;
    const worker = new Worker('share_worker.js');
    const ask = (message) => new Promise((resolve) => {
      worker.onmessage = (event) => resolve(event.data);
      worker.postMessage(message);
    });
    await ask({id: 0, command: 'openRun', text: ''});  // the module loaded and compiled once
    const results = [];
    for (const number of numbers) {
      const start = performance.now();
      const answer = await ask({id: number, command: 'share', number, files});
      results.push({number, ok: answer.ok, ms: performance.now() - start, code: answer.text});
    }
    worker.terminate();
    return results;
  }, numbers);
}

async function openLink(browser, link) {
  const page = await browser.newPage();
  await page.goto(link, {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0, {timeout: patience, polling: 1});
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 1, {timeout: patience, polling: 1});
  const [menu, intro] = await page.evaluate(() => window.kvaplin.page.frameTimes.slice(0, 2));
  await page.close();
  return {menu, intro};
}

const server = await startServer();
const chromium = await startBrowser();
const missed = [];
try {
  const page = await openProgram(chromium.browser, server.url + 'kvaplin.html');
  const checks = await shareChecks(page, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
  await page.close();
  console.log('level  share check in the page (ms)  code characters  #play= to the menu (ms)  to the level (ms)');
  for (const check of checks) {
    if (!check.ok) {
      missed.push(`level ${check.number} was not shared: ${check.code}`);
      continue;
    }
    const opened = await openLink(chromium.browser, server.url + 'kvaplin.html#play=' + check.code);
    console.log(`${String(check.number).padStart(5)}  ${String(round(check.ms)).padStart(28)}  ` +
                `${String(check.code.length).padStart(15)}  ${String(round(opened.menu)).padStart(23)}  ` +
                `${String(round(opened.intro)).padStart(17)}`);
    if (check.ms > 3000) missed.push(`level ${check.number}'s share check took ${round(check.ms)} ms`);
    if (check.code.length > 700) missed.push(`level ${check.number}'s code has ${check.code.length} characters`);
    if (opened.intro > 1000) missed.push(`level ${check.number}'s link took ${round(opened.intro)} ms to the level`);
  }
} finally {
  await chromium.close();
  await server.close();
}
for (const line of missed) console.log('missed: ' + line);
process.exit(missed.length > 0 ? 1 : 0);
