// The showcase's page (page-showcase, `./kiro web --app showcase`): the showcase starts
// instead of the game, hands its banner and resource pack to the page's server, and its
// services are answered there as by the native showcase's own server: the news overlay's
// list and banner at the start, then the update check and the resource pack's round trip
// from buttons tapped on the page, and the device bridge's download and requests. The
// server's log of requests tells what was asked and answered; the answers themselves are
// checked against the native server's from here.
import { spawn } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { LIMIT_MS, openBrowser, pagePoint, trace, waitForClock, waitForScene } from './support.mjs';

const tools = resolve(dirname(fileURLToPath(import.meta.url)), '../../tools/web');

// serve.mjs with the showcase's services, logging "METHOD PATH STATUS" a request.
function serveShowcase(dir) {
  return new Promise((done, failed) => {
    const server = spawn(process.execPath, [join(tools, 'serve.mjs'), dir, '0', '--app',
      'showcase', '--log'], { stdio: ['ignore', 'pipe', 'inherit'] });
    const log = [];
    let url = null;
    let waiting = [];
    let rest = '';
    server.stdout.on('data', (data) => {
      const lines = (rest + data).split('\n');
      rest = lines.pop();
      for (const line of lines) {
        if (!url) { url = line.trim(); done({ server, url, log, seen }); continue; }
        log.push(line);
        waiting = waiting.filter(([pattern, resolveIt]) => !(pattern.test(line) && resolveIt()));
      }
    });
    server.once('exit', (code) => failed(new Error(`the server ended (${code})`)));
    // Until the server has logged a line matching the pattern.
    function seen(pattern) {
      if (log.some((line) => pattern.test(line))) return Promise.resolve();
      return new Promise((resolveIt, timedOut) => {
        const timer = setTimeout(() => timedOut(new Error(`never logged ${pattern}; log:\n` +
          log.join('\n'))), LIMIT_MS);
        waiting.push([pattern, () => { clearTimeout(timer); resolveIt(); return true; }]);
      });
    }
  });
}

async function tapAt(page, t, [x, y]) {
  await waitForClock(page, t);
  const at = await pagePoint(page, x, y);
  await page.mouse.click(at.x, at.y);
}

// Design points of the showcase: the banner's close button, the Net tab, its rows.
const CLOSE_BANNER = [303, 442];
const NET_TAB = [160, 432];
const NET_ROWS = {
  download: [160, 390], update: [160, 348], get: [160, 306], post: [160, 264],
  upload: [160, 222], pack: [160, 180],
};

function multipart(boundary, parts) {
  return Buffer.concat([...parts.flatMap(([name, filename, body]) => [Buffer.from(
    `--${boundary}\r\nContent-Disposition: form-data; name="${name}"` +
    (filename ? `; filename="${filename}"` : '') + '\r\n\r\n'), Buffer.from(body),
  Buffer.from('\r\n')]), Buffer.from(`--${boundary}--\r\n`)]);
}

export const tests = {
  async 'the showcase page answers its services from the page\'s own server'(url, scratch,
    pageDir) {
    const showcaseDir = join(dirname(pageDir), 'page-showcase');
    const { server, url: showcaseUrl, seen } = await serveShowcase(showcaseDir);
    const browser = await openBrowser(scratch);
    try {
      const page = browser.pages()[0] || await browser.newPage();
      await page.goto(showcaseUrl);
      const shown = await waitForScene(page, 'ShowcaseLayer');
      if ((await trace(page)).some((e) => e.ev === 'scene' && e.layer === 'SplashLayer')) {
        throw new Error('the game started');
      }
      // The app's own banner and pack, then the news overlay's list and that banner.
      await seen(/^POST \/showcase\/publish\/banner\.png 200$/);
      await seen(/^POST \/showcase\/publish\/pack\.zip 200$/);
      await seen(/^GET \/news\/pemmo_meta\.plist 200$/);
      await seen(/^GET \/news\/banner\.png(\?\S*)? 200$/);
      await tapAt(page, shown.t + 3.0, CLOSE_BANNER);
      await tapAt(page, shown.t + 3.8, NET_TAB);
      // Each button's requests, in turn: the engine's HTTP client (update check, resource
      // pack) and the device bridge's (download, GET, form POST, upload).
      const buttons = [
        ['update', [/^GET \/api\/market\?app=\S* 200$/]],
        ['pack', [/^GET \/res\/packs\.plist 200$/, /^GET \/res\/pack-1\.1\.0\.zip 200$/]],
        ['download', [/^GET \/files\/pack\.bin 200$/]],
        ['get', [/^GET \/api\/hello\?name=Kiro 200$/]],
        ['post', [/^POST \/api\/form 200$/]],
        ['upload', [/^POST \/api\/upload 200$/]],
      ];
      for (const [button, requests] of buttons) {
        await tapAt(page, (await page.evaluate(() => Module._kiro_web_clock())) + 0.3,
          NET_ROWS[button]);
        for (const request of requests) await seen(request);
      }
    } finally {
      await browser.close();
      server.kill();
    }
  },

  async 'the showcase\'s services answer as the native showcase\'s server does'(pageUrl, scratch,
    pageDir) {
    const { server, url } = await serveShowcase(pageDir);
    const at = (path) => new URL(path, url).href;
    const text = async (path, init) => {
      const response = await fetch(at(path), init);
      return [response.status, await response.text()];
    };
    const boundary = 'kiro-test-boundary';
    const cases = [
      ['hello', () => text('/api/hello?name=Kiro'),
        [200, "Hello, Kiro, from the showcase's server"]],
      ['hello without a name', () => text('/api/hello'),
        [200, "Hello, stranger, from the showcase's server"]],
      ['store', () => text('/api/market?app=showcase'), [200, '{"version": "2.0.0"}']],
      ['form, in name order', () => text('/api/form', { method: 'POST',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
        body: 'zeta=last+one&alpha=%C3%A9t%C3%A9' }), [200, 'got alpha=\u00e9t\u00e9 zeta=last one']],
      ['upload', () => text('/api/upload', { method: 'POST',
        headers: { 'Content-Type': `multipart/form-data; boundary=${boundary}` },
        body: multipart(boundary, [['note', '', 'hi'], ['file', 'x.txt', '12345']]) }),
      [200, 'got file=x.txt (5 bytes) note=hi']],
      ['banner before the app made it', () => text('/news/banner.png'), [404, 'not made yet']],
      ['a pack that is only listed', () => text('/res/pack-1.0.0.zip'), [404, 'not found\n']],
    ];
    try {
      for (const [what, ask, want] of cases) {
        const got = await ask();
        if (JSON.stringify(got) !== JSON.stringify(want)) {
          throw new Error(`${what}: ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
        }
      }
      // The paced file: 1 MiB of (offset * 31) mod 251.
      const pack = Buffer.from(await (await fetch(at('/files/pack.bin'))).arrayBuffer());
      if (pack.length !== 1 << 20 || pack.some((b, i) => b !== (i * 31) % 251)) {
        throw new Error(`the paced file: ${pack.length} bytes, not the pattern`);
      }
      // The banner the app hands over is the one the news list names, byte for byte.
      const banner = Buffer.from([137, 80, 78, 71, 1, 2, 3]);
      await fetch(at('/showcase/publish/banner.png'), { method: 'POST', body: banner });
      const list = await (await fetch(at('/news/pemmo_meta.plist'))).text();
      const entry = '<key>app_code</key><string>showcase</string>';
      const file = /<key>file_url<\/key><string>([^<]+)/.exec(list.slice(list.indexOf(entry)));
      if (!file) throw new Error(`no showcase entry in ${list}`);
      const served = Buffer.from(await (await fetch(file[1])).arrayBuffer());
      if (!served.equals(banner)) throw new Error(`banner ${served.length} bytes`);
    } finally {
      server.kill();
    }
  },
};
