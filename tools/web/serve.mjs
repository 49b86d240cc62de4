// Serves the browser build's page folder on 127.0.0.1 with the headers the page needs: it
// runs threads, which need a cross-origin isolated page (COOP same-origin, COEP
// require-corp). Any static server that sends these two headers and application/wasm for
// .wasm serves the page as well.
// With --app showcase it answers the showcase's local services too (showcase-routes.mjs);
// --log prints "METHOD PATH STATUS" for each request after the address.
// usage: node serve.mjs DIR [PORT] [--app showcase] [--log]   (PORT 0: any free one; prints
// the address)
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

import { showcaseRoute } from './showcase-routes.mjs';

const args = process.argv.slice(2);
const option = (name, valued) => {
  const at = args.indexOf(name);
  if (at < 0) return null;
  return args.splice(at, valued ? 2 : 1)[valued ? 1 : 0];
};
const app = option('--app', true) || 'kiro';
const logging = option('--log', false) !== null;
if (app !== 'kiro' && app !== 'showcase') {
  console.error(`serve.mjs: no app "${app}" (kiro or showcase)`);
  process.exit(2);
}
const root = resolve(args[0] || '.');
const port = Number(args[1] || 0);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8', '.png': 'image/png', '.mp3': 'audio/mpeg',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.plist': 'application/x-plist', '.zip': 'application/zip',
};

const server = createServer((request, response) => {
  if (logging) {
    response.on('finish', () => {
      console.log(`${request.method} ${request.url} ${response.statusCode}`);
    });
  }
  let path = null;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  } catch {
    response.writeHead(400, { 'Content-Type': 'text/plain' });
    response.end('bad request\n');
    return;
  }
  const file = normalize(join(root, path === '/' ? 'index.html' : path));
  const headers = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cache-Control': 'no-cache',
  };
  if (app === 'showcase' && showcaseRoute(request, response, headers)) return;
  let size = -1;
  try {
    if (file.startsWith(root + sep)) size = statSync(file).isFile() ? statSync(file).size : -1;
  } catch { size = -1; }
  if (size < 0) {
    response.writeHead(404, { ...headers, 'Content-Type': 'text/plain' });
    response.end('not found\n');
    return;
  }
  response.writeHead(200, {
    ...headers, 'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Content-Length': size,
  });
  if (request.method === 'HEAD') { response.end(); return; }
  createReadStream(file).pipe(response);
});

server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
