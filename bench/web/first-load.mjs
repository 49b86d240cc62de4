// The browser page's weight and start: what comes over the wire before the first frame
// (gzipped, as a server that compresses sends it), the wasm, the whole game; and the time from
// navigation to the first frame and to the title over a slow connection (10 Mbit/s, 40 ms
// a request, paced by this program's own server, which the service worker's fetches go
// through as well), on a first visit and on a second one, from the service worker's cache.
// Exit status 2 when a size target is missed: first load <= 1.5 MB, wasm <= 2.5 MB and
// <= 1 MB gzipped, the whole game <= 5 MB over the wire.
// usage: node bench/web/first-load.mjs PAGE_DIR     (the web build's page folder)
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, relative, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

import { openBrowser } from '../../tests/web/support.mjs';

const MB = 1e6;
const RATE = 10e6 / 8;  // bytes a second
const LATENCY_MS = 40;
const TARGETS = { firstLoad: 1.5 * MB, wasm: 2.5 * MB, wasmGz: 1 * MB, whole: 5 * MB };

const pageDir = resolve(process.argv[2] || 'build-web/page');
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png', '.mp3': 'audio/mpeg',
  '.webmanifest': 'application/manifest+json',
};
// PNG and MP3 are compressed already: a server sends them as they are.
const compressible = (file) => !/\.(png|mp3)$/.test(file);

function filesUnder(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((e) =>
    (e.isDirectory() ? filesUnder(join(folder, e.name)) : [join(folder, e.name)]));
}

const wire = {};  // name relative to the page -> bytes over the wire
for (const file of filesUnder(pageDir)) {
  const name = relative(pageDir, file).split(sep).join('/');
  const bytes = readFileSync(file);
  wire[name] = compressible(name) ? gzipSync(bytes, { level: 9 }).length : bytes.length;
}

// The page's folder, every answer paced at RATE after LATENCY_MS, compressed where it helps.
function slowServer() {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(pageDir, path === '/' ? 'index.html' : path));
    let body = null;
    try {
      if (file.startsWith(pageDir + sep) && statSync(file).isFile()) body = readFileSync(file);
    } catch { body = null; }
    const headers = { 'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp', 'Cache-Control': 'no-cache' };
    setTimeout(() => {
      if (!body) { response.writeHead(404, headers); response.end(); return; }
      if (compressible(file) && /gzip/.test(request.headers['accept-encoding'] || '')) {
        body = gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
      }
      response.writeHead(200, { ...headers, 'Content-Type': types[extname(file)] ||
        'application/octet-stream', 'Content-Length': body.length });
      let at = 0;
      const piece = Math.ceil(RATE / 50);  // 20 ms of the line a piece
      const next = () => {
        if (at >= body.length || response.destroyed) { response.end(); return; }
        response.write(body.subarray(at, at + piece));
        at += piece;
        setTimeout(next, 20);
      };
      next();
    }, LATENCY_MS);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// Milliseconds from navigation to the first frame and to the title's first frame.
async function start(page, url, reload) {
  if (reload) await page.reload(); else await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.kiroAssets &&
    Module.kiroAssets.firstFrameAt !== undefined, null, { timeout: 600000, polling: 20 });
  await page.waitForFunction(() => Module.kiroTrace.some((e) => e.ev === 'scene' &&
    e.layer === 'KiroTitleCreditLayer'), null, { timeout: 600000, polling: 20 });
  const title = await page.evaluate(() => performance.now());
  const first = await page.evaluate(() => Module.kiroAssets.firstFrameAt);
  const before = await page.evaluate(() => performance.getEntriesByType('resource')
    .filter((e) => e.startTime < Module.kiroAssets.firstFrameAt)
    .map((e) => new URL(e.name).pathname.replace(/^\//, '')));
  return { first, title, before };
}

const server = await slowServer();
const url = `http://127.0.0.1:${server.address().port}/`;
const scratch = mkdtempSync(join(tmpdir(), 'kiro-first-load-'));
const browser = await openBrowser(scratch);
let cold; let warm;
try {
  const page = browser.pages()[0] || await browser.newPage();
  cold = await start(page, url, false);
  await page.waitForFunction(() => Module.kiroAssets.loaded === Module.kiroAssets.total, null,
    { timeout: 600000, polling: 100 });
  warm = await start(page, url, true);
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}

// Before the first frame: the page itself and what it asked for until then (the service
// worker's own fetches on a first visit are the same files).
const firstFiles = [...new Set(['index.html', 'sw.js', ...cold.before.map((p) => p || 'index.html')])]
  .filter((f) => wire[f] !== undefined);
const sum = (names) => names.reduce((total, n) => total + wire[n], 0);
const figures = {
  firstLoad: sum(firstFiles),
  wasm: statSync(join(pageDir, 'kiro.wasm')).size,
  wasmGz: wire['kiro.wasm'],
  whole: sum(Object.keys(wire)),
};
const mb = (n) => `${(n / MB).toFixed(2)} MB`;
console.log(`first load (gzipped, before the first frame): ${mb(figures.firstLoad)} ` +
  `(target ${mb(TARGETS.firstLoad)}): ${firstFiles.join(' ')}`);
console.log(`wasm: ${mb(figures.wasm)} (target ${mb(TARGETS.wasm)}), gzipped ` +
  `${mb(figures.wasmGz)} (target ${mb(TARGETS.wasmGz)})`);
console.log(`whole game over the wire: ${mb(figures.whole)} (target ${mb(TARGETS.whole)}), ` +
  `${Object.keys(wire).length} files`);
console.log(`10 Mbit/s, ${LATENCY_MS} ms: first visit: first frame ${Math.round(cold.first)} ms, ` +
  `title ${Math.round(cold.title)} ms; from the cache: first frame ${Math.round(warm.first)} ms, ` +
  `title ${Math.round(warm.title)} ms`);
const missed = Object.keys(TARGETS).filter((k) => figures[k] > TARGETS[k]);
if (missed.length) console.log(`missed: ${missed.join(' ')}`);
process.exit(missed.length ? 2 : 0);
