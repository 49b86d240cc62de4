// HTTP in the page: the framework's threaded client over the browser's fetch. Requests
// reach a real server on 127.0.0.1 and their answers and failures reach the same
// listeners, with the same codes, as the desktop's libcurl gives them; the percent-encoding
// gives the desktop's results (the table the native test reads).
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { LIMIT_MS, openBrowser, waitForScene } from './support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
// libcurl's result codes the listeners see.
const CURLE_OK = 0, CURLE_COULDNT_CONNECT = 7, CURLE_OPERATION_TIMEDOUT = 28;

// The page's origin may read what this server sends, except on /no-cors; /stall never
// answers; /held answers once release() is called.
async function startServer(pageOrigin) {
  const seen = [];
  const stalled = [];
  let releaseHeld = null;
  const held = new Promise((resolve) => { releaseHeld = resolve; });
  const server = createServer((req, res) => {
    seen.push(`${req.method} ${req.url}`);
    const allow = { 'Access-Control-Allow-Origin': pageOrigin };
    if (req.url === '/hello') {
      res.writeHead(200, { ...allow, 'Content-Type': 'text/plain' });
      res.end('hello from 127.0.0.1');
    } else if (req.url === '/no-cors') {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      res.end('not for other origins');
    } else if (req.url === '/stall') {
      stalled.push(res);
    } else if (req.url === '/held') {
      held.then(() => { res.writeHead(200, allow); res.end('held answer'); });
    } else {
      res.writeHead(404, allow);
      res.end();
    }
  });
  await new Promise((up) => server.listen(0, '127.0.0.1', up));
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    base, seen, release: () => releaseHeld(),
    close: () => { stalled.forEach((r) => r.destroy()); server.close(); },
  };
}

// A port with nothing listening: bound, then let go.
async function refusedPort() {
  const probe = createServer();
  await new Promise((up) => probe.listen(0, '127.0.0.1', up));
  const { port } = probe.address();
  await new Promise((down) => probe.close(down));
  return port;
}

async function get(page, tag, url, timeoutSeconds = 0) {
  await page.evaluate(([t, u, s]) => Module.ccall('kiro_web_http_get', null,
    ['number', 'string', 'number'], [t, u, s]), [tag, url, timeoutSeconds]);
}

async function answer(page, tag) {
  try {
    await page.waitForFunction((t) => Module.kiroHttp[t], tag, { timeout: LIMIT_MS, polling: 50 });
  } catch (e) {
    e.message += ` (request ${tag})`;
    throw e;
  }
  return page.evaluate((t) => Module.kiroHttp[t], tag);
}

export const tests = {
  async 'answers and failures reach the listener as they do natively'(url, scratch) {
    const server = await startServer(new URL(url).origin);
    const refused = await refusedPort();
    const browser = await openBrowser(scratch);
    const page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(url);
      await waitForScene(page, 'SplashLayer');
      const cases = [
        { path: '/hello', succeed: true, code: 200, result: CURLE_OK, body: 'hello from 127.0.0.1' },
        { path: '/status/404', succeed: false, code: 404, result: CURLE_OK, body: '' },
        { url: `http://127.0.0.1:${refused}/`, succeed: false, code: -1, result: CURLE_COULDNT_CONNECT },
        // The browser's rule: a server that does not let the page's origin read its answer
        // fails as one that cannot be reached.
        { path: '/no-cors', succeed: false, code: -1, result: CURLE_COULDNT_CONNECT },
        { path: '/stall', timeout: 1, succeed: false, code: -1, result: CURLE_OPERATION_TIMEDOUT },
        // The worker goes on after every failure.
        { path: '/hello', succeed: true, code: 200, result: CURLE_OK, body: 'hello from 127.0.0.1' },
      ];
      // One at a time: the client's limit applies to the transfers that start after it is set.
      for (const [tag, c] of cases.entries()) {
        await get(page, tag, c.url || server.base + c.path, c.timeout || 60);
        const a = await answer(page, tag);
        const what = `${c.url || c.path}: ${JSON.stringify(a)}`;
        if (a.succeed !== c.succeed || a.code !== c.code || a.result !== c.result)
          throw new Error(what);
        if (c.body !== undefined && a.body !== c.body) throw new Error(what);
        if (c.result !== CURLE_OK && a.error === '') throw new Error(`no error text: ${what}`);
      }
      for (const path of ['/hello', '/status/404', '/no-cors', '/stall'])
        if (!server.seen.includes(`GET ${path}`)) throw new Error(`${path} never arrived`);
    } finally {
      await browser.close();
      server.close();
    }
  },

  async 'a transfer under way while the page is hidden ends in its listener once shown'(url, scratch) {
    const server = await startServer(new URL(url).origin);
    const browser = await openBrowser(scratch);
    const page = browser.pages()[0] || await browser.newPage();
    const setVisible = (v) => page.evaluate((visible) => {
      Object.defineProperty(document, 'visibilityState',
        { configurable: true, get: () => (visible ? 'visible' : 'hidden') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, v);
    try {
      await page.goto(url);
      await waitForScene(page, 'SplashLayer');
      await get(page, 1, `${server.base}/held`);
      const limit = Date.now() + LIMIT_MS;
      while (!server.seen.includes('GET /held')) {
        if (Date.now() > limit) throw new Error('the request never arrived');
        await new Promise((wake) => setTimeout(wake, 50));
      }
      await setVisible(false);
      server.release();
      await setVisible(true);
      const a = await answer(page, 1);
      if (!a.succeed || a.body !== 'held answer') throw new Error(JSON.stringify(a));
    } finally {
      await browser.close();
      server.close();
    }
  },

  async 'percent-encoding gives the desktop\'s results'(url, scratch) {
    const cases = JSON.parse(readFileSync(join(here, '../engine/net/url-escape-cases.json')));
    const browser = await openBrowser(scratch);
    const page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(url);
      await waitForScene(page, 'SplashLayer');
      const got = await page.evaluate((list) => list.map((c) => Module.ccall('kiro_web_url_escape',
        'string', ['string', 'number'], [c.in, c.op === 'unescape' ? 1 : 0])), cases);
      const wrong = cases.filter((c, i) => got[i] !== c.out)
        .map((c) => `${c.op} ${JSON.stringify(c.in)}: ${JSON.stringify(got[cases.indexOf(c)])}`);
      if (wrong.length) throw new Error(wrong.join('\n'));
    } finally {
      await browser.close();
    }
  },
};
