// The bridge's HTTP on the page (web/page/bridge/transfers.js), asked through the framework's
// calls (the probe page) of a server on 127.0.0.1: downloads with their progress and their
// failures, and the device bridge's requests with the desktop's five-piece results.
import { createServer } from 'node:http';

import { LIMIT_MS } from './support.mjs';
import { answerCount, answersSince, ask, check, nextAnswer, openProbe } from './probe.mjs';

const BODY = Buffer.alloc(256 * 1024, 0).map((_, i) => (i * 7 + (i >> 8)) & 0xff);
const HALF = BODY.length / 2;
// Every byte value, twice: a body that is no text.
const ALL_BYTES = Buffer.from([...Array(512).keys()].map((i) => i & 0xff));

// A server for other origins than the page's (it allows them, as a server must for a page):
// /paced sends half of BODY, then the rest once release() is called; /echo answers the
// request's method, content type and body; /bytes answers ALL_BYTES, /big 2000 bytes;
// anything else is a 404.
function startServer() {
  let release;
  const released = new Promise((done) => { release = done; });
  const server = createServer((request, response) => {
    const cors = { 'Access-Control-Allow-Origin': '*' };
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    if (path === '/paced') {
      response.writeHead(200, { ...cors, 'Content-Type': 'application/octet-stream',
        'Content-Length': BODY.length });
      response.write(BODY.subarray(0, HALF));
      released.then(() => response.end(BODY.subarray(HALF)));
    } else if (path === '/echo') {
      const parts = [];
      request.on('data', (d) => parts.push(d));
      request.on('end', () => {
        response.writeHead(200, { ...cors, 'Content-Type': 'text/plain; charset=utf-8' });
        response.end(Buffer.concat([Buffer.from(`${request.method} ${request.headers['content-type'] || ''}\n`),
          ...parts]));
      });
    } else if (path === '/bytes') {
      response.writeHead(200, { ...cors, 'Content-Type': 'application/octet-stream' });
      response.end(ALL_BYTES);
    } else if (path === '/big') {
      response.writeHead(200, { ...cors, 'Content-Type': 'application/octet-stream' });
      response.end(Buffer.alloc(2000, 65));
    } else {
      response.writeHead(404, { ...cors, 'Content-Type': 'text/plain' });
      response.end('not here\n');
    }
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done({
    url: `http://127.0.0.1:${server.address().port}`,
    release: () => release(),
    close: () => { server.closeAllConnections(); server.close(); },
  })));
}

// A port nothing listens on: one a server had, closed again.
async function refusedUrl() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return `http://127.0.0.1:${port}/file`;
}

async function withProbe(scratch, pageDir, body) {
  const probe = await openProbe(scratch, pageDir);
  const server = await startServer();
  try {
    await body(probe.page, server);
  } catch (e) {
    e.message += `\npage console:\n${probe.log.join('\n')}`;
    throw e;
  } finally {
    server.release();
    server.close();
    await probe.close();
  }
}

async function fileBytes(page, path) {
  return page.evaluate((p) => (FS.analyzePath(p).exists ? Array.from(FS.readFile(p)) : null), path);
}

async function folderNames(page, path) {
  return page.evaluate((p) => FS.readdir(p).filter((n) => n !== '.' && n !== '..'), path);
}

export const tests = {
  async "a download's progress rises and it ends complete, the body whole in its file"(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page, server) => {
      const folder = '/tmp/kiro-downloads';
      const target = `${folder}/paced.bin`;
      const before = await answerCount(page);
      await ask(page, 'download', `${server.url}/paced`, target, 'paced-1', 30, '', '');
      // Half the body has come: the progress says so, and the app waits for the rest.
      await page.waitForFunction(([a, half]) => Module.kiroTrace.filter((e) => e.ev === 'probe')
        .slice(a).some((e) => e.answer === 'progress' && e.received === half), [before, HALF],
      { timeout: LIMIT_MS, polling: 50 });
      const pending = await page.evaluate(() => Module.kiroTrace.filter((e) => e.ev === 'probe' &&
        e.answer === 'completed').length);
      check(pending === 0, 'completed with half the body');
      check(!(await folderNames(page, folder)).includes('paced.bin'), 'the target is there half written');
      server.release();
      const done = await nextAnswer(page, 'completed', before);
      check(done.path === target, `completed at ${done.path}`);
      const progress = (await answersSince(page, before)).filter((a) => a.answer === 'progress');
      const received = progress.map((a) => a.received);
      check(received.every((r, i) => i === 0 || r >= received[i - 1]), `progress fell: ${received}`);
      check(progress.some((a) => a.received > 0 && a.received < BODY.length && a.total === BODY.length),
        `no progress under way: ${JSON.stringify(progress)}`);
      const bytes = await fileBytes(page, target);
      check(bytes && Buffer.from(bytes).equals(BODY), 'the file is not the body');
      // Only the file: no part file left beside it.
      check((await folderNames(page, folder)).join() === 'paced.bin', 'a part file stayed');
      // Once answered, the download is forgotten: no bytes to report any more.
      const after = await page.evaluate(() => [
        Module.kiroBridge['lib/devicebridge/http/DownloadBridge.getCurrentByte(Ljava/lang/String;)F']('paced-1'),
        Module.kiroBridge['lib/devicebridge/http/DownloadBridge.getTotalByte(Ljava/lang/String;)F']('paced-1')]);
      check(after.join() === '0,0', `progress after the end: ${after}`);
    });
  },

  async 'a download that fails tells the error listener and leaves no file'(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page, server) => {
      const cases = [
        ['not found', `${server.url}/missing`],
        ['refused', await refusedUrl()],
        ['not a web address', 'file:///etc/hostname'],
      ];
      for (const [name, address] of cases) {
        const target = `/tmp/kiro-failed/${name.replace(/ /g, '-')}.bin`;
        const before = await answerCount(page);
        await ask(page, 'download', address, target, `failed-${name}`, 30, '', '');
        const failed = await nextAnswer(page, 'failed', before);
        check(failed.code === 3000, `${name}: code ${failed.code}`);
        const answers = (await answersSince(page, before)).map((a) => a.answer);
        check(!answers.includes('completed'), `${name}: completed too`);
        check((await fileBytes(page, target)) === null, `${name}: a file was left`);
      }
      // A POST download sends its form parameters encoded.
      const before = await answerCount(page);
      await ask(page, 'download', `${server.url}/echo`, '/tmp/kiro-post.txt', 'post-1', 30, 'name', 'Kiro Dôt');
      await nextAnswer(page, 'completed', before);
      const echo = Buffer.from(await fileBytes(page, '/tmp/kiro-post.txt')).toString();
      check(echo === 'POST application/x-www-form-urlencoded\nname=Kiro+D%C3%B4t', `echo ${JSON.stringify(echo)}`);
    });
  },

  async "the bridge's requests answer with the desktop's five pieces and write the body"(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page, server) => {
      const refused = await refusedUrl();
      // request, what the app gets (isError, code, info, subCode), the body written or null
      const cases = [
        [['http_get', `${server.url}/echo?x=1`], [false, 200, 'text/plain; charset=utf-8', 0], 'GET \n'],
        [['http_get', `${server.url}/missing`], [true, 404, 'text/plain', 0], null],
        [['http_get', refused], [true, -1, '', 2], null],
        [['http_get', 'file:///etc/hostname'], [true, -1, '', 1], null],
        [['http_post', `${server.url}/echo`, 'name', 'Kiro Dot'], [false, 200, 'text/plain; charset=utf-8', 0],
          'POST application/x-www-form-urlencoded\nname=Kiro%20Dot'],
      ];
      for (const [request, [isError, code, info, subCode], body] of cases) {
        const before = await answerCount(page);
        await ask(page, ...request);
        const r = await nextAnswer(page, 'http', before);
        const seen = [r.isError, r.code, r.info, r.subCode];
        check(JSON.stringify(seen) === JSON.stringify([isError, code, info, subCode]),
          `${request.join(' ')}: ${JSON.stringify(r)}`);
        if (body != null) {
          check(r.length === Buffer.byteLength(body), `${request[1]}: length ${r.length}`);
          const written = Buffer.from(await fileBytes(page, r.filePath)).toString();
          check(written === body, `${request[1]}: body ${JSON.stringify(written)}`);
        } else {
          check(r.filePath === '', `${request[1]}: a file for a failure`);
        }
      }

      // A body that is no text arrives byte for byte.
      let before = await answerCount(page);
      await ask(page, 'http_get', `${server.url}/bytes`);
      const binary = await nextAnswer(page, 'http', before);
      check(!binary.isError && binary.length === ALL_BYTES.length, `bytes: ${JSON.stringify(binary)}`);
      check(Buffer.from(await fileBytes(page, binary.filePath)).equals(ALL_BYTES), 'the bytes changed');

      // An upload: the fields and the file's name and bytes in a multipart body.
      await page.evaluate(() => FS.writeFile('/tmp/drawing.txt', 'twenty dots\n'));
      before = await answerCount(page);
      await ask(page, 'http_upload', `${server.url}/echo`, 'note', 'hi', 'drawing', '/tmp/drawing.txt');
      const upload = await nextAnswer(page, 'http', before);
      check(!upload.isError, `upload: ${JSON.stringify(upload)}`);
      const sent = Buffer.from(await fileBytes(page, upload.filePath)).toString();
      const boundary = /multipart\/form-data; boundary=(\S+)\n/.exec(sent);
      check(boundary, `upload sent ${JSON.stringify(sent)}`);
      const b = boundary[1];
      const expected = `--${b}\r\nContent-Disposition: form-data; name="note"\r\n\r\nhi\r\n` +
        `--${b}\r\nContent-Disposition: form-data; name="drawing"; filename="drawing.txt"\r\n` +
        `Content-Type: text/plain\r\n\r\ntwenty dots\n\r\n--${b}--\r\n`;
      check(sent.slice(sent.indexOf('\n') + 1) === expected, `upload body ${JSON.stringify(sent)}`);
      // A file that is not there sends nothing: a bad request.
      before = await answerCount(page);
      await ask(page, 'http_upload', `${server.url}/echo`, 'note', 'hi', 'drawing', '/tmp/none.txt');
      check((await nextAnswer(page, 'http', before)).subCode === 1, 'a missing file was sent');

      // An answer above the size bound is refused before its body is written.
      await page.evaluate(() => { Module.kiroMaxAnswerBytes = 1000; });
      before = await answerCount(page);
      await ask(page, 'http_get', `${server.url}/big`);
      const big = await nextAnswer(page, 'http', before);
      check(big.isError && big.code === 200 && big.subCode === 4 && big.length === -1,
        `too large: ${JSON.stringify(big)}`);
    });
  },
};
