// The showcase's local services, served beside its page (serve.mjs --app showcase) with the
// same answers as the native showcase's own server (showcase/ShowcaseServer.cpp):
//   /news/pemmo_meta.plist   the news list, with one entry for the app code "showcase"
//   /news/banner.png         that entry's banner
//   /files/pack.bin          a 1 MiB file, sent in pieces so that progress shows
//   /api/market?app=...      the store-version answer, {"version": "2.0.0"}
//   /api/hello?name=N        GET: a line of text greeting N
//   /api/form                form POST: the fields it got, "name=value" in name order
//   /api/upload              multipart POST: the fields and the files it got, with sizes
//   /res/packs.plist         the resource packs offered
//   /res/pack-1.1.0.zip      the newest of them
// The banner and the pack are made by the app itself, as natively: the page hands them over
// once it has made them (POST /showcase/publish/banner.png and /showcase/publish/pack.zip,
// web/showcase/ShowcaseServerWeb.cpp), and this server keeps them in memory.

const PACK_BYTES = 1 << 20;
const PIECE = 64 * 1024;
const PUBLISH_LIMIT = 8 << 20;  // far above the banner's and the pack's size
const published = { 'banner.png': null, 'pack.zip': null };

function plistArray(dicts) {
  const dict = (fields) => `<dict>${Object.entries(fields).map(([k, v]) =>
    `<key>${k}</key><string>${v}</string>`).join('')}</dict>`;
  return '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><array>' +
    dicts.map(dict).join('') + '</array></plist>';
}

function newsList(origin) {
  // One entry for another app first: the overlay picks the entry of its own code.
  const banner = `${origin}/news/banner.png`;
  return plistArray([
    { app_code: 'another_app', news_number: 4, is_appstore: 1,
      link_url: 'https://example.com/another', file_url: banner },
    { app_code: 'showcase', news_number: 1, is_appstore: 0,
      link_url: 'https://example.com/showcase', file_url: banner },
  ]);
}

function packList(origin) {
  // Two packs of this app and one of another: the manager takes the last of this app's in
  // sort-key order that is newer than the one installed.
  return plistArray([
    ['showcase', '1.0.0', '/res/pack-1.0.0.zip', 'a'],
    ['another_app', '3.0.0', '/res/pack-3.0.0.zip', 'b'],
    ['showcase', '1.1.0', '/res/pack-1.1.0.zip', 'c'],
  ].map(([app, version, path, key]) => ({
    app_code: app, client_version: version, update_yn: 1, file_url: origin + path, sort_key: key,
  })));
}

// The paced file: bytes (offset * 31) mod 251, a short pause before every 64 KiB piece.
function sendPack(response, headers) {
  response.writeHead(200, { ...headers, 'Content-Type': 'application/octet-stream',
    'Content-Length': PACK_BYTES });
  let offset = 0;
  const next = () => {
    if (offset >= PACK_BYTES || response.destroyed) { response.end(); return; }
    const piece = Buffer.alloc(Math.min(PIECE, PACK_BYTES - offset));
    for (let i = 0; i < piece.length; i++) piece[i] = ((offset + i) * 31) % 251;
    offset += piece.length;
    response.write(piece);
    setTimeout(next, 40);
  };
  setTimeout(next, 40);
}

// Fields of a form body in name order, each "name=value", as the native server's query
// reader gives them.
function formFields(body) {
  const fields = [...new URLSearchParams(body.toString('utf8'))];
  return fields.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
}

function multipartParts(body, contentType) {
  const boundary = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType || '');
  if (!boundary) return null;
  const mark = Buffer.from(`--${boundary[1] || boundary[2]}`);
  const parts = [];
  let at = body.indexOf(mark);
  while (at >= 0) {
    const start = at + mark.length;
    if (body.slice(start, start + 2).toString() === '--') break;
    const end = body.indexOf(mark, start);
    if (end < 0) break;
    const part = body.slice(start + 2, end - 2);  // past CRLF, before CRLF
    const split = part.indexOf('\r\n\r\n');
    if (split >= 0) {
      const head = part.slice(0, split).toString('latin1');
      const name = /name="([^"]*)"/i.exec(head);
      const filename = /filename="([^"]*)"/i.exec(head);
      parts.push({ name: name ? name[1] : '', filename: filename ? filename[1] : '',
        content: part.slice(split + 4) });
    }
    at = end;
  }
  return parts.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

function readBody(request, limit) {
  return new Promise((done, failed) => {
    const chunks = [];
    let size = 0;
    request.on('data', (chunk) => {
      size += chunk.length;
      if (size > limit) { failed(new Error('too large')); request.destroy(); return; }
      chunks.push(chunk);
    });
    request.on('end', () => done(Buffer.concat(chunks)));
    request.on('error', failed);
  });
}

// Answers the request when it is one of the showcase's; false when it is not.
export function showcaseRoute(request, response, headers) {
  const url = new URL(request.url, 'http://127.0.0.1');
  const origin = `http://${request.headers.host}`;
  const send = (status, type, body) => {
    response.writeHead(status, { ...headers, 'Content-Type': type,
      'Content-Length': Buffer.byteLength(body) });
    response.end(body);
  };
  const text = (body) => send(200, 'text/plain', body);
  const route = `${request.method} ${url.pathname}`;
  const publish = /^POST \/showcase\/publish\/(banner\.png|pack\.zip)$/.exec(route);
  if (publish) {
    readBody(request, PUBLISH_LIMIT).then((body) => {
      published[publish[1]] = body;
      text('kept');
    }, () => send(413, 'text/plain', 'too large'));
    return true;
  }
  const bytes = (name, type) => (published[name]
    ? send(200, type, published[name]) : send(404, 'text/plain', 'not made yet'));
  switch (route) {
    case 'GET /news/pemmo_meta.plist': send(200, 'application/x-plist', newsList(origin)); break;
    case 'GET /news/banner.png': bytes('banner.png', 'image/png'); break;
    case 'GET /files/pack.bin': sendPack(response, headers); break;
    case 'GET /api/market': send(200, 'application/json', '{"version": "2.0.0"}'); break;
    case 'GET /api/hello':
      text(`Hello, ${url.searchParams.get('name') ?? 'stranger'}, from the showcase's server`);
      break;
    case 'POST /api/form':
      readBody(request, PUBLISH_LIMIT).then((body) => {
        text('got' + formFields(body).map(([k, v]) => ` ${k}=${v}`).join(''));
      }, () => send(413, 'text/plain', 'too large'));
      break;
    case 'POST /api/upload':
      readBody(request, PUBLISH_LIMIT).then((body) => {
        // A field's bytes as they came.
        const parts = multipartParts(body, request.headers['content-type']) || [];
        text(Buffer.concat([Buffer.from('got'), ...parts.flatMap((p) => [
          Buffer.from(` ${p.name}=`),
          p.filename ? Buffer.from(`${p.filename} (${p.content.length} bytes)`) : p.content])]));
      }, () => send(413, 'text/plain', 'too large'));
      break;
    case 'GET /res/packs.plist': send(200, 'application/x-plist', packList(origin)); break;
    case 'GET /res/pack-1.1.0.zip': bytes('pack.zip', 'application/zip'); break;
    default: return false;
  }
  return true;
}
