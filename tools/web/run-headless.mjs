// The headless runner in the browser: `kiro run --web --headless [options]` comes here
// (after tools/web/web.sh build). It takes the desktop runner's options, serves the page
// on 127.0.0.1, opens it in Debian's chromium, headless, with a profile of its own in a
// scratch folder, and steps the app's frames itself on the fixed 1/60 s clock
// (web/runner/runner.js, web/WebRunner.cpp: the script is read and run by the same
// C++ code as on the desktop). The trace, shots and dumps come out of the page and are
// written where the desktop runner writes them; exit status 0, 1 (a failed run) or 2 (bad
// options or script), as the desktop runner's.
// usage: node run-headless.mjs PAGE_DIR run --headless [--frame WxH] [--seconds S]
//        [--script FILE] [--trace FILE] [--app kiro]
import { spawn } from 'node:child_process';
import {
  closeSync, mkdtempSync, openSync, readFileSync, readSync, rmSync, writeFileSync, writeSync,
} from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(join(here, 'package.json'))('playwright-core');
const browserPath = process.env.KIRO_CHROMIUM || '/usr/bin/chromium';

const USAGE = 'usage: kiro run --web --headless [--app kiro] [--frame WxH] [--seconds S] [--script FILE]\n' +
  '                [--trace FILE]';
// Frames stepped per call into the page: the page's event loop (storage, fetches) runs
// between calls.
const FRAMES_PER_CALL = 30;
// What a page may take to load, and a wait-network to end, in real time: only a hang gets
// there (a page that never starts, a server that never answers), never a slow machine.
const LOAD_LIMIT_MS = 180000;
const NETWORK_LIMIT_MS = 180000;
// Scripts longer than this are not scripts (the script reader says so, from the first
// byte past it).
const MAX_SCRIPT_BYTES = 1 << 20;

class UsageError extends Error {}

// The desktop runner's options (java/src/app/kiro/stage/Options.java), with its messages.
function parseOptions(args) {
  if (args[0] !== 'run') throw new UsageError(args[0] ? `unknown command ${args[0]}` : 'no command');
  const o = { headless: false, width: 640, height: 960, seconds: '', script: null, trace: null };
  const value = (i, option) => {
    if (i >= args.length) throw new UsageError(`${option} needs a value`);
    return args[i];
  };
  for (let i = 1; i < args.length; i++) {
    const a = args[i];
    switch (a) {
      case '--headless': o.headless = true; break;
      case '--web': break;
      case '--frame': {
        const v = value(++i, a);
        const m = /^(\d+)x(\d+)$/.exec(v);
        if (!m) throw new UsageError(`--frame wants WxH in pixels, not ${v}`);
        o.width = Number(m[1]);
        o.height = Number(m[2]);
        if (o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192) {
          throw new UsageError(`--frame ${v} is out of range (16..8192)`);
        }
        break;
      }
      case '--seconds': {
        const v = value(++i, a);
        const s = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(v.trim()) ? Number(v) : NaN;
        if (!(s >= 0 && s <= 1e6)) throw new UsageError(`bad --seconds ${v}`);
        o.seconds = String(s);
        break;
      }
      case '--script': o.script = value(++i, a); break;
      case '--trace': o.trace = value(++i, a); break;
      case '--app': {
        const v = value(++i, a);
        if (!/^[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(v)) {
          throw new UsageError(`--app wants an app's name (NAME.so in the apps folder), not ${v}`);
        }
        // The page is the game; app libraries are shared objects the browser cannot load.
        if (v !== 'kiro') throw new UsageError(`--app ${v}: the browser build runs only the game (kiro)`);
        break;
      }
      case '--library':
        throw new UsageError('--library: the browser build runs only the game; app libraries run on the desktop');
      case '--frame-times':
        throw new UsageError('--frame-times: the browser runner does not time frames; bench/web does');
      default:
        throw new UsageError(`unknown option ${a}`);
    }
  }
  if (!o.headless) throw new UsageError('run --web needs --headless (./kiro web serves the page for a browser)');
  return o;
}

// At most one byte more than a script may hold: a device or a huge file is not read whole.
function readScript(path) {
  const fd = openSync(path, 'r');
  try {
    const buffer = Buffer.alloc(MAX_SCRIPT_BYTES + 1);
    let got = 0;
    for (;;) {
      const n = readSync(fd, buffer, got, buffer.length - got, null);
      if (n === 0 || got + n >= buffer.length) { got += n; break; }
      got += n;
    }
    return buffer.subarray(0, got);
  } finally {
    closeSync(fd);
  }
}

function serve(dir) {
  return new Promise((done, failed) => {
    const server = spawn(process.execPath, [join(here, 'serve.mjs'), dir, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.once('data', (line) => done({ server, url: String(line).trim() }));
    server.once('exit', (code) => failed(new Error(`the page's server ended (${code})`)));
  });
}

// The settings of the environment that mean the same in the page (the README's list); the
// folders and the desktop's own (data, resources, library, apps) belong to this machine.
const PAGE_SETTINGS = ['KIRO_PARTNER_HOST', 'KIRO_NEWS_HOST', 'KIRO_STORE_HOST',
  'KIRO_EXTERNAL_STORAGE', 'KIRO_MAX_ANSWER_BYTES', 'KIRO_MIN_TRANSFER_RATE', 'KIRO_APP_VERSION',
  'KIRO_DEVICE_NAME', 'KIRO_TABLET'];
function pageSettings() {
  const settings = {};
  for (const name of PAGE_SETTINGS) {
    if (process.env[name] !== undefined) settings[name] = process.env[name];
  }
  return settings;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function main() {
  const pageDir = resolve(process.argv[2] || '');
  let options;
  try {
    options = parseOptions(process.argv.slice(3));
  } catch (e) {
    if (!(e instanceof UsageError)) throw e;
    console.error(`kiro: ${e.message}\n${USAGE}`);
    return 2;
  }
  let script = Buffer.alloc(0);
  if (options.script) {
    try {
      script = readScript(options.script);
    } catch (e) {
      console.error(`kiro: cannot read script ${options.script}: ${e.message}`);
      return 2;
    }
  }

  const scratch = mkdtempSync(join(tmpdir(), 'kiro-web-run-'));
  const { server, url } = await serve(pageDir);
  let browser = null;
  let traceFd = null;
  let status = 0;
  const problem = (text) => { console.error(`kiro: ${text}`); status = 1; };
  try {
    browser = await chromium.launchPersistentContext(join(scratch, 'profile'), {
      executablePath: browserPath,
      headless: true,
      viewport: { width: options.width, height: options.height },
      deviceScaleFactor: 1,
      args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
        '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--no-first-run'],
    });
    const page = browser.pages()[0] || await browser.newPage();
    // What the app prints (its stdout and stderr reach the page's console) goes to stderr,
    // but for the browser's own notes: the favicon it asks for, and emscripten's warning
    // that the page's thread waits on a lock (the engine's, briefly, as natively).
    page.on('console', (m) => {
      if (/favicon\.ico$/.test(m.location().url || '')) return;
      if (m.text().startsWith('Blocking on the main thread is very dangerous')) return;
      console.error(m.text());
    });
    let crashed = null;
    page.on('pageerror', (e) => { crashed = crashed || `the page failed: ${e.message}`; });
    page.on('crash', () => { crashed = crashed || 'the page crashed'; });
    await page.addInitScript(([o, settings]) => {
      window.kiroRunner = o;
      window.KIRO_SETTINGS = settings;
    }, [{
      script: script.toString('base64'),
      scriptName: options.script || '',
      seconds: options.seconds,
      folder: process.cwd(),
    }, pageSettings()]);
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.kiroRunnerState &&
      Module.kiroRunnerState() !== 'loading', null, { timeout: LOAD_LIMIT_MS, polling: 20 });

    const writeTrace = (lines) => {
      if (traceFd === null || lines.length === 0) return;
      writeSync(traceFd, lines.map((l) => `${l}\n`).join(''));
    };
    const take = async () => {
      const out = await page.evaluate(() => Module.kiroRunnerDrain());
      writeTrace(out.trace);
      for (const w of out.warnings) console.error(`kiro: warning: ${w}`);
      for (const e of out.errors) problem(e);
      for (const f of out.files) {
        try {
          writeFileSync(resolve(f.file), Buffer.from(f.data, 'base64'));
        } catch {
          problem(`script line ${f.line}: cannot write ${f.file}`);
        }
      }
      return out;
    };

    let out = await page.evaluate(() => Module.kiroRunnerDrain());
    if (out.state === 'bad-script') {
      for (const e of out.errors) console.error(`kiro: ${e}`);
      return 2;
    }
    // The trace file is made once the script is known to be one, as on the desktop.
    if (options.trace) traceFd = options.trace === '-' ? 1 : openSync(options.trace, 'w');
    writeTrace(out.trace);
    for (const w of out.warnings) console.error(`kiro: warning: ${w}`);
    if (out.state !== 'started') {
      for (const e of out.errors) problem(e);
      problem('the app did not start in the page (no WebGL?)');
      return status;
    }
    // The pictures the script picks, into the page's file system.
    for (const file of out.inputs) {
      let data;
      try {
        data = readFileSync(resolve(file));
      } catch {
        continue;  // a picture that is not there: the app is told its path all the same
      }
      await page.evaluate(([f, d]) => Module.kiroRunnerPut(Module.kiroRunnerPagePath(f), d),
        [file, data.toString('base64')]);
    }

    for (;;) {
      if (crashed) throw new Error(crashed);
      const step = await page.evaluate((n) => Module._kiro_web_runner_step(n), FRAMES_PER_CALL);
      await take();
      if (step === 2) break;
      if (step === 1) {
        // wait-network: the clock holds while the page's event loop delivers the answers.
        const giveUp = Date.now() + NETWORK_LIMIT_MS;
        for (;;) {
          const pending = await page.evaluate(() => Module._kiro_web_runner_network_pending() +
            (Module.kiroTransfersInFlight ? Module.kiroTransfersInFlight() : 0));
          if (pending === 0) break;
          if (Date.now() > giveUp) {
            problem(`wait-network: transfers still in flight after ${NETWORK_LIMIT_MS / 1000} s ` +
              'of real time (a server that never answers?)');
            break;
          }
          await sleep(2);
        }
        if (status !== 0) break;
      }
    }
    const finished = await page.evaluate(() => Module._kiro_web_runner_finish());
    await take();
    if (finished !== 0) status = 1;
  } catch (e) {
    problem(e.message);
  } finally {
    if (traceFd !== null && traceFd !== 1) closeSync(traceFd);
    if (browser) await browser.close().catch(() => {});
    server.kill();
    rmSync(scratch, { recursive: true, force: true });
  }
  return status;
}

process.exitCode = await main();
