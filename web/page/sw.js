// The page's service worker: the game as an installed app that starts and plays offline.
//
// - It keeps one cache per build (kiro-VERSION) holding the build's files, each checked
//   against the size and SHA-256 the build wrote into BUILD below: a cached file that is
//   missing or corrupt is fetched again, and a file the server now sends from another
//   build is passed on but never cached under this one.
// - The files the page needs to start are cached when the worker installs (copied from an
//   older build's cache where they are unchanged, else from the network); the rest (the
//   pictures and the play screen's sounds) are cached as the page fetches them.
// - A new build installs beside the running one and waits: a page asks it to take over
//   only when it starts and no other page of the game is running (install.js), so a game in
//   progress never changes build under it.
// - Every answer carries the cross-origin isolation headers the page's threads need, so the
//   page runs from a static server that sends none.
'use strict';

// Written by the build (tools/web/stamp-page.mjs): the version and every file of the page
// with its size, SHA-256 and whether the page needs it to start.
const BUILD = /*KIRO_BUILD*/ { version: 'unstamped', files: {} } /*KIRO_BUILD*/;

const CACHE_PREFIX = 'kiro-';
const CACHE = CACHE_PREFIX + BUILD.version;
const SCOPE = new URL(self.registration.scope);
const ISOLATION = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};
// A static server may not know these; the page's wasm compiles as it streams only as
// application/wasm.
const TYPES = {
  html: 'text/html; charset=utf-8', js: 'text/javascript; charset=utf-8',
  wasm: 'application/wasm', json: 'application/json', webmanifest: 'application/manifest+json',
  png: 'image/png', mp3: 'audio/mpeg', txt: 'text/plain; charset=utf-8',
};

// The build's name of a URL of the page's folder ('index.html' for the folder itself), or
// null for anything else.
function buildPath(url) {
  const u = new URL(url);
  if (u.origin !== SCOPE.origin || !u.pathname.startsWith(SCOPE.pathname)) return null;
  const path = decodeURIComponent(u.pathname.slice(SCOPE.pathname.length));
  return path === '' ? 'index.html' : path;
}

function keyOf(path) {
  return new URL(path, SCOPE).href;
}

async function sha256(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function matches(path, body) {
  const file = BUILD.files[path];
  return body.byteLength === file.size && (await sha256(body)) === file.sha256;
}

function answer(body, path, response) {
  const headers = new Headers(response ? response.headers : undefined);
  for (const [name, value] of Object.entries(ISOLATION)) headers.set(name, value);
  const type = TYPES[path.slice(path.lastIndexOf('.') + 1)];
  if (type && (!response || response.ok)) headers.set('Content-Type', type);
  headers.delete('Content-Encoding');  // the body is already decoded
  headers.delete('Content-Length');
  return new Response(body, {
    status: response ? response.status : 200,
    statusText: response ? response.statusText : 'OK',
    headers,
  });
}

// The build's file from this cache, when it is there and intact; a damaged copy is dropped.
async function fromCache(cache, path) {
  const hit = await cache.match(keyOf(path));
  if (!hit) return null;
  const body = await hit.arrayBuffer().catch(() => null);
  if (body && (await matches(path, body))) return answer(body, path, hit);
  await cache.delete(keyOf(path));
  return null;
}

// The same file, unchanged, from an older build's cache (an update fetches only what changed).
async function fromOlderCache(cache, path) {
  for (const name of await caches.keys()) {
    if (name === CACHE || !name.startsWith(CACHE_PREFIX)) continue;
    const hit = await (await caches.open(name)).match(keyOf(path));
    const body = hit && (await hit.arrayBuffer().catch(() => null));
    if (body && (await matches(path, body))) {
      await cache.put(keyOf(path), answer(body, path, hit));
      return true;
    }
  }
  return false;
}

// The build's file from the network (past the browser's HTTP cache), cached when it is the
// file of this build. Another build's file (the server was updated) is answered but not
// cached, and the worker looks for the new build.
async function fromNetwork(cache, path) {
  const response = await fetch(keyOf(path), { cache: 'no-store' });
  if (!response.ok) return answer(response.body, path, response);
  const body = await response.arrayBuffer();
  if (await matches(path, body)) {
    await cache.put(keyOf(path), answer(body.slice(0), path, response));
  } else {
    self.registration.update().catch(() => {});
  }
  return answer(body, path, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [path, file] of Object.entries(BUILD.files)) {
      if (await cache.match(keyOf(path))) continue;
      if (await fromOlderCache(cache, path)) continue;
      if (!file.start) continue;
      // A start file that does not arrive intact fails the install: the worker before
      // (or none) stays, and the next visit tries again.
      const response = await fromNetwork(cache, path);
      if (!(await cache.match(keyOf(path)))) {
        throw new Error(`${path}: ${response.status} or not of build ${BUILD.version}`);
      }
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE && name.startsWith(CACHE_PREFIX)) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// A starting page asks a waiting build to take over once it found no other page of the game
// running (install.js): one in the middle of a game keeps the build it started with.
self.addEventListener('message', (event) => {
  if (event.data && event.data.kiro === 'take-over') event.waitUntil(self.skipWaiting());
});

async function respond(request, path) {
  if (BUILD.files[path]) {
    const cache = await caches.open(CACHE);
    // The page asks past the cache when it found a file damaged.
    const fresh = request.cache === 'reload' || request.cache === 'no-store';
    const hit = fresh ? null : await fromCache(cache, path);
    if (hit) return hit;
    try {
      return await fromNetwork(cache, path);
    } catch (e) {
      return (fresh && (await fromCache(cache, path))) || Response.error();
    }
  }
  // Not a file of the build (a service of the page's server): the network, isolated too.
  try {
    const response = await fetch(request);
    if (response.type === 'opaque' || response.type === 'opaqueredirect') return response;
    return answer(response.body, path, response);
  } catch (e) {
    return Response.error();
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const path = buildPath(request.url);
  if (path === null) return;
  event.respondWith(respond(request, path));
});
