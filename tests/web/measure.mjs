// Measures the web edition in headless Chromium (not a test: it prints figures):
//   page load to the menu's first frame, the size of each program's .wasm and .js (and gzipped),
//   the game's tick period over 300 ticks, and the CPU of the renderer idle in the menu.
// Run after `bash scripts/web --build-only`:  node tests/web/measure.mjs
import {readFile, readdir} from 'node:fs/promises';
import {startServer, startBrowser, openProgram, press, waitForPixels, sleep} from './lib.mjs';
import {siteSizes} from './readme_figures.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const round = (value, digits = 1) => Number(value.toFixed(digits));

async function sizes() {
  return (await siteSizes()).map(({program, bytes, gzipped}) =>
    ({program, kB: round(bytes / 1000), gzippedKB: round(gzipped / 1000)}));
}

async function loadTimes(browser, url) {
  const times = [];
  for (let i = 0; i < 6; i++) {
    const page = await openProgram(browser, url);
    times.push(await page.evaluate(() => window.kvaplin.page.frameTimes[0]));
    await page.close();
  }
  // The first load also fills the empty play directory from the bundled files.
  return {firstLoadMs: round(times[0]), laterLoadsMedianMs: round(median(times.slice(1))),
          all: times.map((t) => round(t))};
}

async function tickPeriod(browser, url) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.kvaplinTicks = [];
    const install = () => {
      if (!window.Module) return setTimeout(install, 0);
      // The game tells the page of each tick as its pause begins.
      window.Module.onStep = () => window.kvaplinTicks.push(performance.now());
    };
    install();
  });
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin.page.frameTimes.length > 0);
  await sleep(300);
  await press(page, 'Enter');
  await waitForPixels(page, [[94, 64, 10], [220, 460, 12]]);
  const start = await page.evaluate(() => window.kvaplinTicks.length);
  await page.waitForFunction((count) => window.kvaplinTicks.length >= count, {timeout: 60_000}, start + 301);
  const marks = (await page.evaluate(() => window.kvaplinTicks)).slice(start, start + 301);
  await page.close();
  const periods = marks.slice(1).map((mark, i) => mark - marks[i]);
  const mean = periods.reduce((sum, period) => sum + period, 0) / periods.length;
  return {ticks: periods.length, meanMs: round(mean, 2), minMs: round(Math.min(...periods), 2),
          maxMs: round(Math.max(...periods), 2), medianMs: round(median(periods), 2)};
}

// utime + stime of a process in seconds.
async function cpuSeconds(pid) {
  const fields = (await readFile(`/proc/${pid}/stat`, 'utf8')).split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

// The processes of `type` of the browser started here (its profile is on their command line), not
// those of other browsers on the machine.
async function processesOfType(type) {
  const profile = chromium.browser.process().spawnargs.find((arg) => arg.startsWith('--user-data-dir='));
  const pids = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // Chromium rewrites its children's command lines into one string with blanks.
      const command = (await readFile(`/proc/${entry}/cmdline`, 'utf8')).replaceAll('\0', ' ');
      if (command.includes(profile) && command.includes(` --type=${type} `)) pids.push(entry);
    } catch {
      // The process has gone.
    }
  }
  return pids;
}

async function idleCpu(browser, url, seconds = 20) {
  const page = await openProgram(browser, url);
  await sleep(2000);
  const renderers = await processesOfType('renderer');
  const gpu = await processesOfType('gpu-process');
  const sum = async (pids) => (await Promise.all(pids.map(cpuSeconds))).reduce((a, b) => a + b, 0);
  const before = [await sum(renderers), await sum(gpu)];
  await sleep(seconds * 1000);
  const after = [await sum(renderers), await sum(gpu)];
  await page.close();
  return {seconds, rendererPercentOfOneCore: round(100 * (after[0] - before[0]) / seconds, 2),
          gpuProcessPercentOfOneCore: round(100 * (after[1] - before[1]) / seconds, 2),
          renderers: renderers.length};
}

const server = await startServer();
const chromium = await startBrowser();
try {
  const url = server.url + 'kvaplin.html';
  console.log(JSON.stringify({
    sizes: await sizes(),
    loadToMenuFirstFrame: await loadTimes(chromium.browser, url),
    tickPeriod: await tickPeriod(chromium.browser, url),
    idleInMenu: await idleCpu(chromium.browser, url),
  }, null, 2));
} finally {
  await chromium.close();
  await server.close();
}
