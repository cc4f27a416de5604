// Measures a visit to the game's page as a phone on a mobile connection sees it (not a test: it
// prints figures), in headless Chromium with the "Fast 4G" network emulation:
//   - the first visit from an empty cache: kvaplin.html to the menu's first frame, the requests
//     and the bytes the server sent until then, and the bytes it sent in all (with what the page
//     keeps for later visits and the other pages);
//   - the second visit in the same browser: to the first frame, and the bytes sent.
// The script's own server sends what common static hosts send: each file compressed with gzip on
// the fly when the browser accepts it (text, JavaScript, JSON, WebAssembly, SVG), an ETag and
// "Cache-Control: max-age=0, must-revalidate", and 304 to a matching If-None-Match. With
// --precompressed it sends the build's .br (or .gz) beside a file instead, as a server set up for
// precompressed files does.
// Run after `bash scripts/web --build-only`:
//   node tests/web/measure-visits.mjs [--runs N] [--precompressed] [--network "Fast 4G"]
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {gzipSync} from 'node:zlib';
import {createHash} from 'node:crypto';
import path from 'node:path';
import {parseArgs} from 'node:util';
import {PredefinedNetworkConditions} from 'puppeteer-core';
import {startBrowser, siteDirectory, sleep} from './lib.mjs';

const {values: options} = parseArgs({options: {
  runs: {type: 'string', default: '3'},
  precompressed: {type: 'boolean', default: false},
  network: {type: 'string', default: 'Fast 4G'},
}});
const network = PredefinedNetworkConditions[options.network];
if (!network) throw new Error(`unknown network ${options.network}: ${Object.keys(PredefinedNetworkConditions)}`);

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png',
};
const compressible = new Set(['.html', '.js', '.css', '.wasm', '.json', '.webmanifest', '.svg']);

// The server and what it has sent: bytes on the wire (headers and body) and requests.
function startMeasuringServer(root) {
  const sent = {bytes: 0, requests: 0, paths: []};
  const gzipped = new Map();
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    const extension = path.extname(file);
    const accepts = request.headers['accept-encoding'] ?? '';
    const count = (status, headers, body) => {
      response.writeHead(status, headers);
      response.end(body);
      sent.requests++;
      sent.paths.push(`${status} ${name}`);
      sent.bytes += (body?.length ?? 0) + Object.entries(headers).reduce((sum, [k, v]) => sum + k.length + String(v).length + 4, 17);
    };
    try {
      if (!file.startsWith(root + path.sep)) return count(403, {}, '');
      const info = await stat(file);
      const etag = `"${info.size.toString(16)}-${info.mtimeMs.toString(16)}"`;
      const headers = {'Content-Type': types[extension] ?? 'application/octet-stream', ETag: etag,
                       'Cache-Control': 'max-age=0, must-revalidate', Vary: 'Accept-Encoding'};
      if (request.headers['if-none-match'] === etag) return count(304, headers, '');
      let body = await readFile(file);
      if (options.precompressed) {
        for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
          if (!accepts.includes(encoding)) continue;
          const packed = await readFile(file + suffix).catch(() => null);
          if (!packed) continue;
          body = packed;
          headers['Content-Encoding'] = encoding;
          break;
        }
      } else if (compressible.has(extension) && accepts.includes('gzip')) {
        const key = file + etag;
        if (!gzipped.has(key)) gzipped.set(key, gzipSync(body, {level: 6}));
        body = gzipped.get(key);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      return count(200, headers, body);
    } catch {
      return count(404, {}, '');
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`, sent,
    close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
  })));
}

// Opens the page under the network emulation; resolves with the time from the navigation's start
// to the program's first frame, in milliseconds.
async function visit(context, url) {
  const page = await context.newPage();
  await page.setViewport({width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true});
  await page.emulateNetworkConditions(network);
  await page.goto(url, {waitUntil: 'domcontentloaded', timeout: 180_000});
  await page.waitForFunction(() => window.kvaplin?.page.frameTimes.length > 0,
                             {timeout: 180_000, polling: 10});
  const firstFrame = await page.evaluate(() => window.kvaplin.page.frameTimes[0]);
  return {page, firstFrame};
}

// Waits until the page has kept the site for later visits (when it does so) and nothing more is
// fetched for a while.
async function settle(page, sent) {
  await page.evaluate(() => window.kvaplin.page.siteKept ?? null).catch(() => null);
  let last = -1;
  while (last !== sent.bytes) {
    last = sent.bytes;
    await sleep(1500);
  }
}

const kB = (bytes) => Number((bytes / 1000).toFixed(1));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await startMeasuringServer(siteDirectory);
const chromium = await startBrowser();
const runs = [];
try {
  for (let run = 0; run < Number(options.runs); run++) {
    const context = await chromium.browser.createBrowserContext();
    const start = {...server.sent};
    const first = await visit(context, server.url + 'kvaplin.html');
    const toMenu = {bytes: server.sent.bytes - start.bytes, requests: server.sent.requests - start.requests};
    await settle(first.page, server.sent);
    const all = server.sent.bytes - start.bytes;
    await first.page.close();
    const before = server.sent.bytes;
    const second = await visit(context, server.url + 'kvaplin.html');
    await settle(second.page, server.sent);
    runs.push({firstVisitMs: Math.round(first.firstFrame), firstVisitToMenuKB: kB(toMenu.bytes),
               firstVisitRequests: toMenu.requests, firstVisitAllKB: kB(all),
               secondVisitMs: Math.round(second.firstFrame), secondVisitKB: kB(server.sent.bytes - before)});
    await second.page.close();
    await context.close();
  }
} finally {
  await chromium.close();
  await server.close();
}
const summary = {};
for (const key of Object.keys(runs[0])) summary[key] = median(runs.map((run) => run[key]));
console.log(JSON.stringify({network: options.network, served: options.precompressed ? 'precompressed .br/.gz' : 'gzip on the fly',
                            median: summary, runs}, null, 2));
