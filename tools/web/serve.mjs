// Serves the browser build's page folder on 127.0.0.1 with the headers the page needs: it
// runs threads, which need a cross-origin isolated page (COOP same-origin, COEP
// require-corp). Any static server that sends these two headers and application/wasm for
// .wasm serves the page as well.
// usage: node serve.mjs DIR [PORT]      (PORT 0: any free one; prints the address)
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8', '.png': 'image/png', '.mp3': 'audio/mpeg',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};

const server = createServer((request, response) => {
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
