// The browser build's figures: the page's weight, how soon it shows its first frame and
// the title after navigation on loopback, each frame's cost on the title, the menu and in
// play against the native runner on the same steps (ratio), and the page's peak memory.
// usage: node bench/web/page-bench.mjs PAGE_DIR [OUT_DIR]
//   PAGE_DIR  the web build's page (build-web/page); OUT_DIR keeps the native run's files
// The native side is `./kiro run --headless` of this checkout (its build/ must be built).
// Prints one figure a line; exits 0. Timings are wall clock on a machine that may be busy:
// compare runs made on the same machine at the same load.
import { execFileSync } from 'node:child_process';
import {
  mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { browserPath, chromium, serve } from '../../tests/web/support.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const pageDir = resolve(process.argv[2] || join(root, 'build-web/page'));
const out = resolve(process.argv[3] || mkdtempSync(join(tmpdir(), 'kiro-web-bench-')));
mkdirSync(out, { recursive: true });
const LIMIT_MS = 300000;

// The same steps on both sides, in design points: Lv1 on the title, the jellyfish on
// the menu; each phase measured over two seconds of the app's clock once it has settled.
const LV1 = [73, 108], ITEM = [86, 156];
const PHASE_SECONDS = 2;

function percentile(values, p) {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}
const fmt = (v) => (Number.isFinite(v) ? v.toFixed(2) : 'n/a');

// The files the page loads before its first frame (the page's folder), then those it
// fetches afterwards (its Resources folder, when the build splits the game's data).
function pageWeight() {
  const files = (dir, prefix = '') => readdirSync(dir, { withFileTypes: true }).flatMap((d) =>
    (d.isDirectory() ? files(join(dir, d.name), `${prefix}${d.name}/`) : [`${prefix}${d.name}`]));
  const sum = { first: [0, 0], later: [0, 0] };
  for (const name of files(pageDir).sort()) {
    const bytes = readFileSync(join(pageDir, name));
    const raw = statSync(join(pageDir, name)).size, gz = gzipSync(bytes, { level: 9 }).length;
    const later = name.startsWith('Resources/');
    sum[later ? 'later' : 'first'][0] += raw;
    sum[later ? 'later' : 'first'][1] += gz;
    if (!later && /\.(wasm|data|js|html)$/.test(name))
      console.log(`weight ${name}: ${raw} bytes, ${gz} gzipped`);
  }
  console.log(`weight first load (the page's folder): ${sum.first[0]} bytes, ${sum.first[1]} gzipped`);
  console.log(`weight fetched after the first frame (Resources/): ${sum.later[0]} bytes, ` +
    `${sum.later[1]} gzipped`);
}

// Peak resident memory (VmHWM, KiB) of the browser's processes, by kind: those whose
// command line names the profile folder (the browser's own; its children name it too).
function peakMemory(profile) {
  const kinds = {};
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    let cmd = '', hwm = 0;
    try {
      cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes(profile)) continue;
      hwm = Number((/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8')) || [])[1] || 0);
    } catch { continue; }
    const kind = (/--type=([a-z-]+)/.exec(cmd) || [null, 'browser'])[1];
    kinds[kind] = Math.max(kinds[kind] || 0, hwm);
  }
  return kinds;
}

async function browserRun() {
  const { server, url } = await serve(pageDir);
  const profile = mkdtempSync(join(tmpdir(), 'kiro-web-bench-profile-'));
  // 320 x 480 CSS pixels at two device pixels each: the native runner's 640 x 960 frame.
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath, headless: true,
    viewport: { width: 320, height: 480 }, deviceScaleFactor: 2,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  });
  const page = browser.pages()[0] || await browser.newPage();
  const wait = (fn, arg) => page.waitForFunction(fn, arg, { timeout: LIMIT_MS, polling: 20 });
  const clock = () => page.evaluate(() => Module._kiro_web_clock());
  const scene = async (layer) => {
    await wait((l) => window.Module && Module.kiroTrace && Module.kiroTrace.some((e) => e.ev === 'scene' && e.layer === l), layer);
    return page.evaluate((l) => Module.kiroTrace.find((e) => e.ev === 'scene' && e.layer === l), layer);
  };
  const tap = async ([x, y]) => {
    const at = await page.evaluate(([dx, dy]) => {
      const c = Module.canvas, r = c.getBoundingClientRect();
      return { x: r.left + Module._kiro_web_design_to_canvas(dx, dy, 0) * r.width / c.width,
        y: r.top + Module._kiro_web_design_to_canvas(dx, dy, 1) * r.height / c.height };
    }, [x, y]);
    await page.mouse.click(at.x, at.y);
  };
  const phase = async (from) => {
    await wait((t) => Module._kiro_web_clock() >= t, from);
    await page.evaluate(() => { Module.kiroFrameCosts = []; });
    await wait((t) => Module._kiro_web_clock() >= t, from + PHASE_SECONDS);
    return page.evaluate(() => { const c = Module.kiroFrameCosts; Module.kiroFrameCosts = null; return c; });
  };
  try {
    await page.goto(url);
    const title = await scene('KiroTitleCreditLayer');
    const shown = await page.evaluate(() => Module.kiroShown);
    console.log(`page first frame: ${fmt(shown.firstFrame)} ms after navigation`);
    console.log(`page splash shown: ${fmt(shown.scenes.SplashLayer)} ms after navigation`);
    console.log(`page title shown: ${fmt(shown.scenes.KiroTitleCreditLayer)} ms after navigation ` +
      `(the splash holds it ${title.t.toFixed(2)} s of the app's clock)`);
    const costs = {};
    costs.title = await phase(title.t + 0.5);
    await wait((t) => Module._kiro_web_clock() >= t, title.t + 4.2);
    await tap(LV1);
    const menu = await scene('KiroMenuLayer');
    costs.menu = await phase(menu.t + 0.5);
    await tap(ITEM);
    await scene('KiroMainLayer');
    await wait(() => Module.kiroTrace.some((e) => e.ev === 'music' && e.op === 'play' && /kiro_ma_theme/.test(e.path)));
    costs.play = await phase((await clock()) + 0.5);
    const wasm = await page.evaluate(() => (Module.wasmMemory ? Module.wasmMemory.buffer.byteLength : 0));
    const memory = peakMemory(profile);
    return { costs, wasm, memory };
  } finally {
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

function nativeRun() {
  // The same steps at the same times of the app's clock as the page took them (the
  // title enters when the splash ends, at the same time on both).
  const script = join(out, 'native-steps.txt');
  writeFileSync(script, `8.5 tap ${LV1.join(' ')}\n10.5 tap ${ITEM.join(' ')}\n`);
  const times = join(out, 'native-frame-times.tsv');
  const trace = join(out, 'native-trace.jsonl');
  execFileSync(join(root, 'kiro'), ['run', '--headless', '--seconds', '24', '--script', script,
    '--trace', trace, '--frame-times', times], { cwd: root, stdio: ['ignore', 'ignore', 'inherit'] });
  const events = readFileSync(trace, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
  const at = (test) => (events.find(test) || {}).t;
  const title = at((e) => e.ev === 'scene' && e.layer === 'KiroTitleCreditLayer');
  const menu = at((e) => e.ev === 'scene' && e.layer === 'KiroMenuLayer');
  const play = at((e) => e.ev === 'music' && e.op === 'play' && /kiro_ma_theme/.test(e.path));
  const rows = readFileSync(times, 'utf8').trim().split('\n');
  const header = rows.shift().split('\t');
  const tCol = header.indexOf('t_ms'), cpuCol = header.indexOf('cpu_ms');
  const within = (from) => rows.map((r) => r.split('\t'))
    .filter((c) => Number(c[tCol]) >= from * 1000 && Number(c[tCol]) < (from + PHASE_SECONDS) * 1000)
    .map((c) => Number(c[cpuCol]));
  return { title: within(title + 0.5), menu: within(menu + 0.5), play: within(play + 0.5) };
}

pageWeight();
const web = await browserRun();
const native = nativeRun();
for (const name of ['title', 'menu', 'play']) {
  const w = web.costs[name], n = native[name];
  const w50 = percentile(w, 0.5), w99 = percentile(w, 0.99);
  const n50 = percentile(n, 0.5), n99 = percentile(n, 0.99);
  console.log(`frame ${name}: page p50 ${fmt(w50)} ms p99 ${fmt(w99)} ms (${w.length} frames); ` +
    `native p50 ${fmt(n50)} ms p99 ${fmt(n99)} ms (${n.length} frames); ` +
    `ratio p50 ${fmt(w50 / n50)} p99 ${fmt(w99 / n99)}`);
}
console.log(`page wasm memory: ${(web.wasm / 1048576).toFixed(1)} MiB at the end`);
for (const [kind, kb] of Object.entries(web.memory))
  console.log(`browser peak resident (${kind}): ${(kb / 1024).toFixed(1)} MiB`);
console.log(`native run's files: ${out}`);
