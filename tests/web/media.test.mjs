// The bridge's pictures, sounds and recorder on the page (web/page/bridge/media.js): pictures
// resized into the formats the desktop writes, sound lengths in the desktop's units, and the
// microphone recorded to a WAV file (Chromium's fake microphone).
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { LIMIT_MS } from './support.mjs';
import { answerCount, ask, check, nextAnswer, openProbe } from './probe.mjs';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
// One of the game's pictures (a dot on a clear ground), put into the page's files by the test
// (the game's own may load later than the title).
const PICTURE = join(root, 'Resources/Kiro/images/kiro_ma_dot.png');
const NOISE = 'lib/devicebridge/sound/NoiseManager.';

async function withProbe(scratch, pageDir, body, extraArgs = []) {
  const probe = await openProbe(scratch, pageDir, {}, extraArgs);
  try {
    await body(probe.page);
  } catch (e) {
    e.message += `\npage console:\n${probe.log.join('\n')}`;
    throw e;
  } finally {
    await probe.close();
  }
}

// A WAV file's header fields and its data size.
function wavHeader(bytes) {
  const b = Buffer.from(bytes);
  return {
    riff: b.toString('latin1', 0, 4), wave: b.toString('latin1', 8, 12), format: b.readUInt16LE(20),
    channels: b.readUInt16LE(22), rate: b.readUInt32LE(24), bits: b.readUInt16LE(34),
    data: b.readUInt32LE(40), size: b.length,
  };
}

// 16-bit mono PCM of n silent samples at rate.
function wav(rate, n) {
  const b = Buffer.alloc(44 + n * 2);
  b.write('RIFF', 0, 'latin1'); b.writeUInt32LE(36 + n * 2, 4); b.write('WAVEfmt ', 8, 'latin1');
  b.writeUInt32LE(16, 16); b.writeUInt16LE(1, 20); b.writeUInt16LE(1, 22); b.writeUInt32LE(rate, 24);
  b.writeUInt32LE(rate * 2, 28); b.writeUInt16LE(2, 32); b.writeUInt16LE(16, 34);
  b.write('data', 36, 'latin1'); b.writeUInt32LE(n * 2, 40);
  return b;
}

export const tests = {
  async 'a picture is resized into a PNG or a JPEG as its target names, with its pixels'(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page) => {
      // A picture as the app's decoder reads it: size and straight-alpha pixels.
      await page.evaluate(() => {
        window.decoded = (path) => {
          const s = Module._malloc(8);
          const px = Module.ccall('kiro_web_decode_image', 'number', ['string', 'number'], [path, s]);
          const v = new Int32Array(Module.wasmMemory.buffer, s, 2);
          const out = { size: [v[0], v[1]], pixels: new Uint8Array(Module.wasmMemory.buffer, px, v[0] * v[1] * 4).slice() };
          Module._free(px);
          Module._free(s);
          return out;
        };
      });
      const source = '/tmp/dot.png';
      await page.evaluate(([p, b]) => FS.writeFile(p, new Uint8Array(b)), [source, Array.from(readFileSync(PICTURE))]);
      // target, size, ok, the file's first bytes
      const cases = [
        ['/tmp/small.png', [12, 9], true, [0x89, 0x50, 0x4e, 0x47]],
        ['/tmp/small.JPG', [30, 20], true, [0xff, 0xd8, 0xff]],
        ['/tmp/zero.png', [0, 9], false, null],
        ['/tmp/no-folder/small.png', [12, 9], false, null],
      ];
      for (const [target, [w, h], ok, magic] of cases) {
        const before = await answerCount(page);
        await ask(page, 'image_resize', source, target, w, h);
        const answer = await nextAnswer(page, 'image-resize', before);
        check(answer.ok === ok, `${target}: ${JSON.stringify(answer)}`);
        const written = await page.evaluate((p) => (FS.analyzePath(p).exists ? Array.from(FS.readFile(p)) : null), target);
        if (!ok) {
          check(written === null, `${target}: a file for a failed resize`);
          continue;
        }
        check(magic.every((m, i) => written[i] === m), `${target}: starts ${written.slice(0, 4)}`);
        // Read back by the app's own decoder: the size asked for.
        const size = await page.evaluate((p) => decoded(p).size, target);
        check(size.join() === `${w},${h}`, `${target}: ${size}`);
      }
      // At its own size a PNG keeps its pixels (straight alpha survives within rounding).
      const before = await answerCount(page);
      const [w, h] = await page.evaluate((p) => decoded(p).size, source);
      await ask(page, 'image_resize', source, '/tmp/same.png', w, h);
      check((await nextAnswer(page, 'image-resize', before)).ok, 'no resize at the same size');
      const worst = await page.evaluate((p) => {
        const a = decoded(p).pixels, b = decoded('/tmp/same.png').pixels;
        let most = a.length === b.length ? 0 : 255;
        for (let i = 0; i < a.length && most < 255; i += 4) {
          if (a[i + 3] < 16 && b[i + 3] < 16) continue;  // the colour of the nearly clear means little
          for (let c = 0; c < 4; c++) most = Math.max(most, Math.abs(a[i + c] - b[i + c]));
        }
        return most;
      }, source);
      check(worst <= 8, `pixels differ by up to ${worst}`);
    });
  },

  async "a sound's length comes in the desktop's unit, -1 for what is no sound"(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page) => {
      await page.evaluate(([a, b]) => {
        FS.writeFile('/tmp/half.wav', new Uint8Array(a));
        FS.writeFile('/tmp/notes.wav', new Uint8Array(b));
      }, [Array.from(wav(22050, 11025)), Array.from(Buffer.from('no sound at all, only words'))]);
      // path, seconds the app gets (the bridge's milliseconds / 1000)
      const cases = [['/tmp/half.wav', 0.5], ['/tmp/notes.wav', -0.001], ['/tmp/none.mp3', -0.001]];
      for (const [path, seconds] of cases) {
        const before = await answerCount(page);
        await ask(page, 'sound_time', path);
        const answer = await nextAnswer(page, 'sound-time', before);
        check(Math.abs(answer.seconds - seconds) < 1e-9, `${path}: ${answer.seconds}`);
      }
      // A relative path is an asset of the game.
      const before = await answerCount(page);
      await ask(page, 'sound_time', 'assets/Kiro/sounds/kiro_mn_theme.mp3');
      const theme = await nextAnswer(page, 'sound-time', before);
      check(theme.seconds > 1, `the theme lasts ${theme.seconds} s`);
    });
  },

  async 'the recorder records the microphone to a WAV file at the rate asked for'(url, scratch, pageDir) {
    const fakeMicrophone = ['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream'];
    await withProbe(scratch, pageDir, async (page) => {
      const call = (method, ...args) => page.evaluate(([m, a]) => Module.kiroBridge[m](...a), [NOISE + method, args]);
      check(await call('isRecord()Z') === false, 'recording before the start');
      await call('setRecordFileName(Ljava/lang/String;)V', '/tmp/voice.wav');
      await call('setRecordSoundRate(F)V', 16000);
      await call('recordStart()V');
      // Recording once the browser gave the microphone; the fake one beeps.
      await page.waitForFunction((m) => Module.kiroBridge[m + 'isRecord()Z']() &&
        Module.kiroBridge[m + 'getRecordLevel()F']() > 0, NOISE, { timeout: LIMIT_MS, polling: 50 });
      check(await call('isStart()Z') === true, 'not started');
      await call('recordStop()V');
      check(await call('isRecord()Z') === false && await call('getRecordLevel()F') === 0, 'still recording');
      const header = wavHeader(await page.evaluate(() => Array.from(FS.readFile('/tmp/voice.wav'))));
      check(header.riff === 'RIFF' && header.wave === 'WAVE' && header.format === 1 &&
        header.channels === 1 && header.bits === 16 && header.rate === 16000,
      `header ${JSON.stringify(header)}`);
      check(header.data > 0 && header.size === 44 + header.data, `data ${JSON.stringify(header)}`);
    }, fakeMicrophone);
  },
};
