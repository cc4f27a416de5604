// The site kept in the browser: after one visit every page opens and plays with the server gone,
// a new build replaces the old one whole at the next visit, a half-updated server changes
// nothing, and the player's files outlive every change of build.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {cp, mkdtemp, rm, readFile, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {startServer, startBrowser, siteDirectory, press, type, waitForPixels, storedNames, patience, sleep} from './lib.mjs';

let chromium;
let scratch;
// A new build's worker fetches the whole site before it takes over: on a busy machine that takes
// longer than a page's start.
const installing = 3 * patience;
before(async () => {
  chromium = await startBrowser();
  scratch = await mkdtemp(path.join(tmpdir(), 'kvaplin-offline-'));
});
after(async () => {
  await chromium?.close();
  if (scratch) await rm(scratch, {recursive: true, force: true});
});

// A copy of the built site that a test may change.
async function copySite(name) {
  const copy = path.join(scratch, name);
  await cp(siteDirectory, copy, {recursive: true});
  return copy;
}

// Rebuilds the copy's service worker after its files changed, as the build does.
function rebuildWorker(site) {
  const tool = path.resolve(import.meta.dirname, '../../web/build_site.mjs');
  const template = path.resolve(import.meta.dirname, '../../web/service-worker.js');
  execFileSync(process.execPath, [tool, 'finish', site, template]);
}

async function open(context, url) {
  const page = await context.newPage();
  await page.setViewport({width: 1000, height: 800});
  await page.goto(url, {waitUntil: 'load', timeout: patience});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                             {timeout: patience});
  return page;
}

// Whether the page has the whole site kept, from the worker's answer.
const kept = (page) => page.evaluate(() => window.kvaplin.offline.kept);
const cacheNames = (page) => page.evaluate(() => caches.keys());

// A hash of the canvas's pixels.
const canvasHash = (page) => page.evaluate(() => {
  const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
  let hash = 0;
  for (let i = 0; i < data.length; i += 3) hash = (hash * 31 + data[i]) | 0;
  return hash;
});

// Drives the page's program a little and checks that its screen answered.
async function play(page, program) {
  await sleep(300);
  const before = await canvasHash(page);
  if (program === 'kvaplin') {
    await press(page, 'Enter');
    await waitForPixels(page, [[94, 64, 10], [546, 416, 10], [220, 460, 12]]);
  } else if (program === 'kvedit') {
    await type(page, '1\n');
  } else {
    await press(page, 'Enter');
  }
  for (let waited = 0; await canvasHash(page) === before; waited += 50) {
    assert.ok(waited < patience, 'the screen answers the keys');
    await sleep(50);
  }
}

test('after one visit all four pages and the site\'s folder address load and play with the server stopped', async () => {
  const server = await startServer();
  const context = await chromium.browser.createBrowserContext();
  const first = await open(context, server.url + 'index.html');
  assert.equal(await kept(first), true, 'the site is kept');
  await first.close();
  await server.close();
  const gone = await fetch(server.url + 'index.html').then(() => 'answered', () => 'gone');
  assert.equal(gone, 'gone', 'the server is stopped');

  // '' is the site's folder address, which a server answers with index.html.
  for (const [name, program] of [['index.html', 'kvaplin'], ['', 'kvaplin'], ['kvaplin.html?level=2', 'kvaplin'],
                                 ['kvedit.html', 'kvedit'], ['obredit.html', 'obredit']]) {
    const errors = [];
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(server.url + name, {waitUntil: 'load', timeout: patience});
    await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                               {timeout: patience});
    await play(page, program);
    assert.deepEqual(errors, [], name);
    await page.close();
  }
  await context.close();
});

test('the site can be installed: a manifest with the game\'s name and icons, full screen, lying', async () => {
  const server = await startServer();
  const context = await chromium.browser.createBrowserContext();
  const page = await open(context, server.url + 'kvaplin.html');
  assert.equal(await kept(page), true);
  const session = await page.createCDPSession();
  const manifest = await session.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const fields = JSON.parse(manifest.data);
  assert.equal(fields.name, 'KVAPLIN');
  assert.equal(fields.display, 'fullscreen');
  assert.equal(fields.orientation, 'landscape');
  for (const icon of fields.icons) {
    const response = await fetch(new URL(icon.src, server.url));
    const bytes = Buffer.from(await response.arrayBuffer());
    assert.equal(bytes.readUInt32BE(16), Number(icon.sizes.split('x')[0]), icon.src);
  }
  assert.ok(fields.icons.some((icon) => icon.sizes === '512x512'));
  // A context of its own is a private window, where nothing can be installed; nothing else is missing.
  const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((error) => error.errorId !== 'in-incognito'), []);
  await page.close();
  await context.close();
  await server.close();
});

test('a new build replaces the kept one whole at the next visit and keeps the player\'s files', async () => {
  const site = await copySite('update');
  const server = await startServer(site);
  const context = await chromium.browser.createBrowserContext();
  let page = await open(context, server.url + 'kvedit.html');
  assert.equal(await kept(page), true);
  const [oldCache] = await cacheNames(page);
  // A file of the player's, uploaded into the play directory.
  const upload = path.join(scratch, 'mine.obr');
  await writeFile(upload, await readFile(path.join(siteDirectory, 'content', 'zed.obr')));
  await page.click('#files-button');
  await (await page.$('#upload')).uploadFile(upload);
  await page.waitForSelector('#file-list tr[data-name="mine.obr"]', {timeout: patience});
  await sleep(500);
  await page.close();

  // The next build: two files changed together.
  for (const name of ['start.js', 'kvedit.js']) {
    await writeFile(path.join(site, name), (await readFile(path.join(site, name), 'utf8')) + '\nwindow.kvaplinMark = 2;\n');
  }
  rebuildWorker(site);
  // The visit after the change still runs the kept build, whole, and the new build is kept.
  page = await open(context, server.url + 'kvedit.html');
  assert.equal(await page.evaluate(() => window.kvaplinMark ?? 1), 1);
  await page.waitForFunction((old) => caches.keys().then((names) => names.length === 1 && names[0] !== old),
                             {timeout: installing}, oldCache);
  // The page says that the new build is there.
  await page.waitForSelector('#new-version:not([hidden])', {timeout: installing});
  await page.close();
  // The next visit runs the new build, also with the server gone.
  await server.close();
  page = await open(context, server.url + 'kvedit.html');
  assert.equal(await page.evaluate(() => window.kvaplinMark), 2);
  assert.ok((await storedNames(page)).includes('mine.obr'), 'the player\'s file is still there');
  // The kept files are the site's only.
  const keptUrls = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    return (await cache.keys()).map((request) => new URL(request.url).pathname);
  });
  assert.ok(!keptUrls.some((url) => url.includes('mine') || url.includes('/play')), keptUrls.join(' '));
  assert.ok(keptUrls.includes('/kvedit.wasm') && keptUrls.includes('/content/bundle.dat'), keptUrls.join(' '));
  await page.close();
  await context.close();
});

test('a page of the kept build says when a new version is ready, and its reload runs it', async () => {
  const site = await copySite('new-version');
  const server = await startServer(site);
  const context = await chromium.browser.createBrowserContext();
  const newVersionLine = (page) => page.evaluate(() => {
    const line = document.getElementById('new-version');
    return line.hidden ? null : line.textContent;
  });
  // The first visit: the page came from the server, and the build it runs is the one kept.
  let page = await open(context, server.url + 'kvaplin.html');
  assert.equal(await kept(page), true);
  assert.equal(await newVersionLine(page), null);
  await page.close();
  page = await open(context, server.url + 'kvaplin.html');
  await kept(page);
  assert.equal(await newVersionLine(page), null, 'the same build again: no line');
  await page.close();

  // The next build: the visit still runs the kept one until the new one is there, then says so.
  await writeFile(path.join(site, 'start.js'), (await readFile(path.join(site, 'start.js'), 'utf8')) + '\nwindow.kvaplinMark = 2;\n');
  rebuildWorker(site);
  page = await open(context, server.url + 'kvaplin.html');
  assert.equal(await page.evaluate(() => window.kvaplinMark ?? 1), 1);
  await page.waitForSelector('#new-version:not([hidden])', {timeout: installing});
  assert.equal(await newVersionLine(page), 'A new version is ready — reload');
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#new-version button')]);
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0, {timeout: patience});
  assert.equal(await page.evaluate(() => window.kvaplinMark), 2);
  await kept(page);
  assert.equal(await newVersionLine(page), null, 'the new build runs: no line');
  await page.close();
  await context.close();
  await server.close();
});

test('a server with files of two builds changes nothing that is kept', async () => {
  const site = await copySite('half');
  const server = await startServer(site);
  const context = await chromium.browser.createBrowserContext();
  let page = await open(context, server.url + 'kvaplin.html');
  assert.equal(await kept(page), true);
  const [oldCache] = await cacheNames(page);
  await page.close();

  // The new worker names a new start.js, but the server still sends the old one.
  const oldScript = await readFile(path.join(site, 'start.js'));
  await writeFile(path.join(site, 'start.js'), oldScript + '\nwindow.kvaplinMark = 2;\n');
  rebuildWorker(site);
  await writeFile(path.join(site, 'start.js'), oldScript);
  page = await open(context, server.url + 'kvaplin.html');
  // The new worker's install fails; the kept build stays, whole.
  await sleep(3000);
  assert.deepEqual(await cacheNames(page), [oldCache]);
  await page.close();
  await server.close();
  page = await open(context, server.url + 'kvaplin.html');
  await play(page, 'kvaplin');
  await page.close();
  await context.close();
});
