// What the browser tests share: the built site served on 127.0.0.1, headless Chromium driven by
// puppeteer-core, and readers of the page's canvas.
import {createServer} from 'node:http';
import {before, after} from 'node:test';
import {readFile, mkdtemp, rm} from 'node:fs/promises';
import {existsSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import puppeteer from 'puppeteer-core';

export const siteDirectory = process.env.KVAPLIN_SITE_DIR ??
  path.resolve(import.meta.dirname, '../../build-web/site');

// Generous limits: CI may be a loaded 2-core machine.
export const patience = 30_000;

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves the site folder on a free port of 127.0.0.1.
export async function startServer(root = siteDirectory) {
  if (!existsSync(path.join(root, 'index.html'))) {
    throw new Error(`no built site in ${root}: run bash scripts/web --build-only`);
  }
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                               'Cache-Control': 'no-store'});
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // Closing ends the kept-alive connections too: the server is gone for the browser.
  return {server, url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => {
    server.close(r);
    server.closeAllConnections();
  })};
}

function chromiumPath() {
  if (process.env.KVAPLIN_CHROMIUM) return process.env.KVAPLIN_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
}

// A headless Chromium with a fresh profile, so that every test starts with an empty IndexedDB.
export async function startBrowser() {
  const profile = await mkdtemp(path.join(tmpdir(), 'kvaplin-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--autoplay-policy=user-gesture-required', '--window-size=1400,1100'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, args,
                                          protocolTimeout: 120_000});
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, {recursive: true, force: true});
    },
  };
}

// Opens a page and waits until its program has shown a frame.
// For the tests of one file: serves the site and starts a browser before them, closes both after
// them. The returned object's browser and url (of the site, with a closing slash) are there once
// the tests run.
export function serveSiteInBrowser() {
  let server;
  let chromium;
  before(async () => {
    server = await startServer();
    chromium = await startBrowser();
  });
  after(async () => {
    await chromium?.close();
    await server?.close();
  });
  return {
    get browser() { return chromium.browser; },
    get url() { return server.url; },
  };
}

export async function openProgram(browser, url, {errors = []} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width: 1400, height: 1100});
  page.on('console', (message) => {
    if (process.env.KVAPLIN_TEST_LOG) console.log('[page]', message.type(), message.text());
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                             {timeout: patience});
  return page;
}

// Whether the page has fetched the site's file `name` (a module loaded when it is first needed).
export const fetched = (page, name) => page.evaluate((name) =>
  performance.getEntriesByType('resource').some((entry) => new URL(entry.name).pathname === '/' + name), name);

// The colour of canvas pixel (x, y) as [red, green, blue].
export async function pixel(page, x, y) {
  return page.evaluate((x, y) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
    return [data[0], data[1], data[2]];
  }, x, y);
}

// The screen's 16 colours as red, green, blue.
export const colours = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0],
  [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85],
  [255, 85, 255], [255, 255, 85], [255, 255, 255],
];

// Waits until every listed pixel shows its colour number: [[x, y, colour], ...].
export async function waitForPixels(page, expected, timeout = patience) {
  try {
    await page.waitForFunction((expected, colours) => {
      const context = document.getElementById('screen').getContext('2d');
      return expected.every(([x, y, colour]) => {
        const data = context.getImageData(x, y, 1, 1).data;
        const want = colours[colour];
        return data[0] === want[0] && data[1] === want[1] && data[2] === want[2];
      });
    }, {timeout, polling: 20}, expected, colours);
  } catch (error) {
    const seen = [];
    for (const [x, y] of expected) seen.push(`(${x}, ${y}) = ${JSON.stringify(await pixel(page, x, y))}`);
    throw new Error(`the canvas does not show ${JSON.stringify(expected)}: ${seen.join(', ')}`);
  }
}

// How many pixels of the rectangle (x1, y1)-(x2, y2), both included, show colour number `colour`.
export async function countColour(page, [x1, y1, x2, y2], colour) {
  return page.evaluate((x1, y1, x2, y2, want) => {
    const data = document.getElementById('screen').getContext('2d')
      .getImageData(x1, y1, x2 - x1 + 1, y2 - y1 + 1).data;
    let count = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] === want[0] && data[i + 1] === want[1] && data[i + 2] === want[2]) count++;
    }
    return count;
  }, x1, y1, x2, y2, colours[colour]);
}

// Presses keys on the canvas, one after the other, `gap` milliseconds apart.
export async function press(page, keys, gap = 120) {
  for (const key of [].concat(keys)) {
    await page.keyboard.press(key);
    await new Promise((resolve) => setTimeout(resolve, gap));
  }
}

// Types text into the program's line input.
export async function type(page, text) {
  for (const character of text) {
    await page.keyboard.press(character === '\n' ? 'Enter' : character);
    await new Promise((resolve) => setTimeout(resolve, 60));
  }
}

export const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Counts the game's ticks, which the program tells the page of, in window.kvaplinTicks: in every
// document the page loads from now on, from its start, and in the one it shows when that runs a
// program already.
export async function countTicks(page) {
  const install = () => {
    window.kvaplinTicks = 0;
    const hook = () => {
      if (!window.Module) return setTimeout(hook, 0);
      window.Module.onStep = () => {
        window.kvaplinTicks++;
      };
    };
    hook();
  };
  await page.evaluateOnNewDocument(install);
  if (await page.evaluate(() => Boolean(window.Module))) await page.evaluate(install);
}
export const ticks = (page) => page.evaluate(() => window.kvaplinTicks);

// Waits until `condition` (a function run in the page, with `args`) holds in the page's current
// document, asking every 100 ms. Unlike page.waitForFunction it follows the page through a
// reload that comes while it waits (the share links reload the page), and it does not hang on
// the animation frames of a page that draws nothing.
export async function waitInDocument(page, condition, ...args) {
  const until = Date.now() + patience;
  for (;;) {
    try {
      if (await page.evaluate(condition, ...args)) return;
    } catch (error) {
      // The document went away between the question and its answer: ask the next one.
      if (!/context was destroyed|detached|navigat/i.test(error.message)) throw error;
    }
    if (Date.now() > until) throw new Error(`waited ${patience} ms for ${condition}`);
    await sleep(100);
  }
}

// The bytes of a file in the play directory kept in the browser (once every store the page began
// has finished), or null when there is no such file.
export async function storedFile(page, name) {
  const bytes = await page.evaluate(async (name) => {
    await window.kvaplin.page.storing;
    const stored = await window.kvaplin.page.store.read(name);
    return stored ? Array.from(stored) : null;
  }, name);
  return bytes ? Buffer.from(bytes) : null;
}

// Stores a file in the play directory kept in the browser, as another page would.
export async function storeFile(page, name, bytes) {
  await page.evaluate((name, bytes) => window.kvaplin.page.store.write(name, new Uint8Array(bytes)),
                      name, Array.from(bytes));
}

// The names in the play directory kept in the browser.
export const storedNames = (page) =>
  page.evaluate(async () => (await window.kvaplin.page.store.list()).map((file) => file.name));
