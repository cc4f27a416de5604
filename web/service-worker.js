// The web edition's service worker: keeps every file of one build of the site in one cache, named
// after the build, and answers the pages from it, so that after one visit the pages open without
// the server. A new build's worker fills its own cache (checking each file against the build's
// hash, so that no file of another build gets in), takes over at once and deletes the older
// builds' caches. It never sees the player's files: those live in the pages' IndexedDB, which
// this worker neither reads nor writes nor deletes.
'use strict';

const build = '@BUILD@';
const files = @FILES@;

const cachePrefix = 'kvaplin-site-';
const cacheName = cachePrefix + build;
const scope = new URL(self.registration.scope);

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Fetches one file of this build from the server (what the browser's cache holds only when the
// server confirms it is current) and checks its hash.
async function fetchChecked(name) {
  const response = await fetch(new URL(name, scope), {cache: 'no-cache'});
  if (!response.ok) throw new Error(name + ': ' + response.status);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== files[name]) {
    throw new Error(name + ': not the file of build ' + build);
  }
  const headers = new Headers({'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream'});
  return new Response(body, {status: 200, headers});
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(Object.keys(files).map(async (name) => [name, await fetchChecked(name)]));
    const cache = await caches.open(cacheName);
    await Promise.all(responses.map(([name, response]) => cache.put(new URL(name, scope), response)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The name of a request's file in the site ("index.html" for the site's folder), or null when it
// is not one of the build's files.
function siteFile(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let name = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  return Object.hasOwn(files, name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = siteFile(event.request);
  if (name === null) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const kept = await cache.match(new URL(name, scope));
    return kept || fetch(event.request);
  })());
});

// A page asks whether the whole site is kept.
self.addEventListener('message', (event) => {
  if (event.data !== 'kept?') return;
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    const kept = await Promise.all(Object.keys(files).map((name) => cache.match(new URL(name, scope))));
    event.source.postMessage({kept: kept.every(Boolean), build});
  })());
});
