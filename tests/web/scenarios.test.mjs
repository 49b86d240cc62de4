// The scenario suite through the browser: every script of tests/scenarios runs with
// `./kiro run --web --headless` and with the desktop runner (the native build's kiro-host,
// built by the passes before this one), and the two runs must agree: the same trace events
// with the same fields, at the same times give or take one frame; the same dumps; shots of
// the same size and the same picture but for the rasterisers' own edges (Mesa's llvmpipe
// against chromium's SwiftShader: lines and letters differ in a few edge pixels).
// No trace field is left out as the host's own: both hosts write every one the same.
// The showcase's scripts need --app showcase, an app library the browser build does not
// hold yet: they are skipped, by name.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const scenarios = join(root, 'tests/scenarios');
// One frame of the runner's clock, and the trace's rounding to milliseconds.
const FRAME = 1 / 60 + 0.0015;
// A run that takes this long in real time has hung; reaching it fails the test.
const RUN_LIMIT_MS = 300000;
// Shots: channels that may differ by more than EDGE_DELTA, as a share of all of them.
const EDGE_DELTA = 48;
const EDGE_SHARE = 0.002;

const SKIPPED = /^showcase_/;

// Runs a program in a folder of its own; its exit status and standard error.
function run(program, args, cwd, env = {}) {
  mkdirSync(cwd, { recursive: true });
  return new Promise((done, failed) => {
    const child = spawn(program, args, { cwd, env: { ...process.env, ...env },
      stdio: ['ignore', 'ignore', 'pipe'] });
    let errors = '';
    child.stderr.on('data', (d) => { errors += d; });
    const limit = setTimeout(() => child.kill('SIGKILL'), RUN_LIMIT_MS);
    child.once('error', failed);
    child.once('exit', (code, signal) => {
      clearTimeout(limit);
      done({ code: signal ? `signal ${signal}` : code, errors });
    });
  });
}

function traceOf(file) {
  return readFileSync(file, 'utf8').split('\n').filter((l) => l).map((l) => JSON.parse(l));
}

function same(a, b) {
  return JSON.stringify(a) === JSON.stringify(b);
}

// The first difference between the desktop's trace and the browser's, or null.
export function traceDifference(native, web) {
  for (let i = 0; i < Math.max(native.length, web.length); i++) {
    const n = native[i], w = web[i];
    if (!n || !w) return `event ${i}: ${JSON.stringify(n)} (desktop) against ${JSON.stringify(w)} (browser)`;
    const { t: nt, ...nRest } = n;
    const { t: wt, ...wRest } = w;
    if (!same(nRest, wRest) || Math.abs(nt - wt) > FRAME) {
      return `event ${i}: ${JSON.stringify(n)} (desktop) against ${JSON.stringify(w)} (browser)`;
    }
  }
  return null;
}

// An RGBA or RGB PNG of 8 bits a channel (what the runners write): width, height, pixels.
export function readPng(file) {
  const data = readFileSync(file);
  let width = 0, height = 0, channels = 0;
  const parts = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error(`${file}: not a plain 8-bit PNG`);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`${file}: colour type ${body[9]}`);
    }
    if (type === 'IDAT') parts.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(parts));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = y * stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[row + x - channels] : 0;
      const b = y > 0 ? pixels[row - stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[row - stride + x - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const e = a + b - c;
        const pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[row + x] = (line[x] + p) & 255;
    }
  }
  return { width, height, channels, pixels };
}

function shotDifference(nativeFile, webFile) {
  const n = readPng(nativeFile), w = readPng(webFile);
  if (n.width !== w.width || n.height !== w.height || n.channels !== w.channels) {
    return `${n.width}x${n.height}x${n.channels} (desktop) against ${w.width}x${w.height}x${w.channels} (browser)`;
  }
  let off = 0;
  for (let i = 0; i < n.pixels.length; i++) {
    if (Math.abs(n.pixels[i] - w.pixels[i]) > EDGE_DELTA) off++;
  }
  return off > n.pixels.length * EDGE_SHARE ? `${off} of ${n.pixels.length} channels differ` : null;
}

// The native build beside the web one: BUILD-web/page belongs to BUILD.
function nativeBuild(pageDir) {
  return resolve(dirname(pageDir)).replace(/-web$/, '');
}

async function compareScenario(script, scratch, pageDir) {
  const build = nativeBuild(pageDir);
  const host = join(build, 'java/kiro-host');
  if (!existsSync(host)) throw new Error(`no desktop runner at ${host} (./kiro test builds it first)`);
  const args = ['--headless', '--frame', '320x480', '--script', script, '--trace', 'trace.jsonl'];
  const nativeDir = join(scratch, 'desktop'), webDir = join(scratch, 'browser');
  const [native, web] = await Promise.all([
    run(host, ['run', ...args], nativeDir, { KIRO_DATA_DIR: join(nativeDir, 'data') }),
    run(join(root, 'kiro'), ['run', '--web', ...args], webDir, { KIRO_BUILD_DIR: build }),
  ]);
  if (native.code !== 0) throw new Error(`the desktop run ended with ${native.code}:\n${native.errors}`);
  if (web.code !== 0) throw new Error(`the browser run ended with ${web.code}:\n${web.errors}`);

  const trace = traceDifference(traceOf(join(nativeDir, 'trace.jsonl')),
    traceOf(join(webDir, 'trace.jsonl')));
  if (trace) throw new Error(`the traces differ at ${trace}`);
  const written = readdirSync(nativeDir).filter((f) => /\.(json|png)$/.test(f));
  for (const file of written) {
    const webFile = join(webDir, file);
    if (!existsSync(webFile)) throw new Error(`the browser run wrote no ${file}`);
    const difference = file.endsWith('.json')
      ? (same(JSON.parse(readFileSync(join(nativeDir, file), 'utf8')),
        JSON.parse(readFileSync(webFile, 'utf8'))) ? null : 'the trees differ')
      : shotDifference(join(nativeDir, file), webFile);
    if (difference) throw new Error(`${file}: ${difference}`);
  }
  const extra = readdirSync(webDir).filter((f) => /\.(json|png)$/.test(f) && !written.includes(f));
  if (extra.length) throw new Error(`the browser run wrote ${extra.join(', ')} besides`);
}

// The desktop and the browser run a script of the test's own; both runs' results.
async function runBoth(scratch, pageDir, scriptText, extra = []) {
  const build = nativeBuild(pageDir);
  const script = join(scratch, 'script.txt');
  mkdirSync(scratch, { recursive: true });
  writeFileSync(script, scriptText);
  const args = ['--headless', '--frame', '320x480', '--script', script, '--trace', 'trace.jsonl',
    ...extra];
  const nativeDir = join(scratch, 'desktop'), webDir = join(scratch, 'browser');
  const [native, web] = await Promise.all([
    run(join(build, 'java/kiro-host'), ['run', ...args], nativeDir,
      { KIRO_DATA_DIR: join(nativeDir, 'data') }),
    run(join(root, 'kiro'), ['run', '--web', ...args], webDir, { KIRO_BUILD_DIR: build }),
  ]);
  return { native, web, nativeDir, webDir };
}

export const tests = {
  // Every answer goes through the page's prompts' answers (Module.kiroBridge.answer) into the app;
  // with nothing waiting for it, it changes nothing, on either host; and a wait for the
  // network with nothing in flight holds no time.
  async 'answers and waits with nothing waiting change nothing, as on the desktop'(url, scratch, pageDir) {
    const r = await runBoth(scratch, pageDir, ['0.3 wait-network', '0.5 dialog-button 1', '0.6 form-text 3 ok two words',
      '0.7 form-date 4 cancel 2020 01 31', '0.8 view-closed browser', '0.9 view-closed movie',
      '1 view-closed mail', '1.1 media-picked pic.png', '1.2 media-picked -', '1.3 host-return 5',
      '2 back', '2.5 app-exit'].join('\n'));
    if (r.native.code !== 0 || r.web.code !== 0) {
      throw new Error(`exit ${r.native.code} (desktop), ${r.web.code} (browser):\n${r.web.errors}`);
    }
    const web = traceOf(join(r.webDir, 'trace.jsonl'));
    const difference = traceDifference(traceOf(join(r.nativeDir, 'trace.jsonl')), web);
    if (difference) throw new Error(`the traces differ at ${difference}`);
    // app-exit ended the run at 2.5 s.
    if (web[web.length - 1].ev !== 'exit' || web[web.length - 1].t > 2.6) {
      throw new Error(`the run ended with ${JSON.stringify(web[web.length - 1])}`);
    }
  },

  // A malformed line stops the run before anything runs, naming the line (exit 2); a shot
  // that cannot be written fails the run (exit 1) and names its line; both as on the desktop.
  async 'a bad script line and an unwritable shot fail as on the desktop'(url, scratch, pageDir) {
    const bad = await runBoth(join(scratch, 'bad'), pageDir, '# fine\n0.5 tap 1 2\n1 jump\n');
    for (const [who, r] of [['desktop', bad.native], ['browser', bad.web]]) {
      if (r.code !== 2) throw new Error(`${who}: exit ${r.code} for a bad line`);
      if (!/script\.txt:3: unknown command "jump": 1 jump/.test(r.errors)) {
        throw new Error(`${who}: ${r.errors}`);
      }
    }
    if (existsSync(join(bad.webDir, 'trace.jsonl'))) throw new Error('a trace of a run that never ran');

    const unwritable = await runBoth(join(scratch, 'unwritable'), pageDir,
      '0.5 shot no/such/folder/x.png\n0.6 dump ok.json\n', ['--seconds', '1']);
    for (const [who, r, dir] of [['desktop', unwritable.native, unwritable.nativeDir],
      ['browser', unwritable.web, unwritable.webDir]]) {
      if (r.code !== 1) throw new Error(`${who}: exit ${r.code} for an unwritable shot`);
      if (!/script line 1: cannot write no\/such\/folder\/x\.png/.test(r.errors)) {
        throw new Error(`${who}: ${r.errors}`);
      }
      if (!existsSync(join(dir, 'ok.json'))) throw new Error(`${who}: the dump after it is missing`);
    }
  },

  async 'the browser runner takes only the game and only headless'(url, scratch, pageDir) {
    const build = nativeBuild(pageDir);
    for (const args of [['--app', 'showcase'], ['--library', 'x.so'], ['--frame', '8x8'],
      ['--seconds', 'soon'], ['--bogus']]) {
      const r = await run(join(root, 'kiro'), ['run', '--web', '--headless', ...args], scratch,
        { KIRO_BUILD_DIR: build });
      if (r.code !== 2 || !/^kiro: /m.test(r.errors)) throw new Error(`${args.join(' ')}: exit ${r.code}: ${r.errors}`);
    }
  },
};
for (const file of readdirSync(scenarios).filter((f) => /^[a-z0-9_]+\.txt$/.test(f)).sort()) {
  if (SKIPPED.test(file)) {
    console.log(`kiro: web: skipped: scenarios: ${file} (it needs --app showcase, which the browser build does not hold yet)`);
    continue;
  }
  tests[`${basename(file, '.txt')} gives the desktop's trace, dumps and shots`] =
    (url, scratch, pageDir) => compareScenario(join(scenarios, file), scratch, pageDir);
}
