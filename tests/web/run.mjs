// The browser tests: the real page (the web build's page folder) served on 127.0.0.1, in
// Debian's chromium, headless, driven by playwright-core. Each test reads the page's own
// state (Module.kiroTrace: the runner's trace events, on the app's own clock), never the
// wall clock: a wait only ends early or fails after a long limit.
// usage: node run.mjs PAGE_DIR      (exit status 0 when every test passed)
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const tools = resolve(here, '../../tools/web');
const { chromium } = createRequire(join(tools, 'package.json'))('playwright-core');
const pageDir = resolve(process.argv[2] || '');
const browserPath = process.env.KIRO_CHROMIUM || '/usr/bin/chromium';
// Generous: a loaded two-core machine may take a while to compile the wasm. Reaching the
// limit is a failure, never a pass.
const LIMIT_MS = 180000;

function serve(dir) {
  return new Promise((done, failed) => {
    const server = spawn(process.execPath, [join(tools, 'serve.mjs'), dir, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.once('data', (line) => done({ server, url: String(line).trim() }));
    server.once('exit', (code) => failed(new Error(`the server ended (${code})`)));
  });
}

// A browser with a profile of its own in a scratch folder, reaching nothing but loopback.
async function openBrowser(scratch, options = {}, extraArgs = []) {
  return chromium.launchPersistentContext(join(scratch, 'profile'), {
    executablePath: browserPath,
    headless: true,
    viewport: { width: 400, height: 600 },
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--no-first-run',
      ...extraArgs],
    ...options,
  });
}

async function trace(page) {
  return page.evaluate(() => (window.Module && Module.kiroTrace) || []);
}

async function scenes(page) {
  return (await trace(page)).filter((e) => e.ev === 'scene');
}

// The first scene entry of that layer, once it is there.
async function waitForScene(page, layer, after = -1) {
  await page.waitForFunction(([l, a]) => window.Module && Module.kiroTrace &&
    Module.kiroTrace.some((e) => e.ev === 'scene' && e.layer === l && e.t > a), [layer, after],
    { timeout: LIMIT_MS, polling: 50 });
  return (await scenes(page)).find((s) => s.layer === layer && s.t > after);
}

// Until the app's own clock reaches t seconds.
async function waitForClock(page, t) {
  await page.waitForFunction((s) => Module._kiro_web_clock() >= s, t,
    { timeout: LIMIT_MS, polling: 50 });
}

// A design point (320x480, origin bottom left) in page coordinates.
async function pagePoint(page, x, y) {
  return page.evaluate(([dx, dy]) => {
    const canvas = Module.canvas;
    const rect = canvas.getBoundingClientRect();
    return {
      x: rect.left + Module._kiro_web_design_to_canvas(dx, dy, 0) * rect.width / canvas.width,
      y: rect.top + Module._kiro_web_design_to_canvas(dx, dy, 1) * rect.height / canvas.height,
    };
  }, [x, y]);
}

// The title's buttons show 3.3 s after it enters and have faded in 0.8 s later; Lv2 at
// (162, 108) opens the menu.
const LEVEL_BUTTON = [162, 108];
const BUTTONS_READY = 4.2;

const tests = {
  async 'a mouse click on the title opens the menu'(url, scratch) {
    const browser = await openBrowser(scratch);
    const page = browser.pages()[0] || await browser.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    try {
      await page.goto(url);
      const title = await waitForScene(page, 'KiroTitleCreditLayer');
      await waitForClock(page, title.t + BUTTONS_READY);
      const at = await pagePoint(page, ...LEVEL_BUTTON);
      await page.mouse.click(at.x, at.y);
      const menu = await waitForScene(page, 'KiroMenuLayer', title.t);
      if (!(menu.t > title.t + BUTTONS_READY)) throw new Error(`menu at ${menu.t}`);
      const order = (await scenes(page)).map((s) => s.layer);
      const expected = ['SplashLayer', 'KiroTitleCreditLayer', 'KiroMenuLayer'];
      if (order.join() !== expected.join()) throw new Error(`scenes ${order.join()}`);
      // The trace's sound events as the native runner writes them: the menu's theme loops.
      await page.waitForFunction((t) => Module.kiroTrace.some((e) => e.ev === 'music' &&
        e.op === 'play' && /kiro_mn_theme\.mp3$/.test(e.path) && e.loop === true && e.t >= t),
      menu.t, { timeout: LIMIT_MS, polling: 50 });
    } catch (e) {
      e.message += `\npage console:\n${log.join('\n')}`;
      throw e;
    } finally {
      await browser.close();
    }
  },

  async 'a touch tap on the title opens the menu'(url, scratch) {
    const browser = await openBrowser(scratch, { hasTouch: true });
    const page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(url);
      const title = await waitForScene(page, 'KiroTitleCreditLayer');
      await waitForClock(page, title.t + BUTTONS_READY);
      const at = await pagePoint(page, ...LEVEL_BUTTON);
      await page.touchscreen.tap(at.x, at.y);
      await waitForScene(page, 'KiroMenuLayer', title.t);
    } finally {
      await browser.close();
    }
  },

  async 'without WebGL the page says so instead of a blank canvas'(url, scratch) {
    const browser = await openBrowser(scratch, {}, ['--disable-webgl', '--disable-3d-apis']);
    const page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(url);
      const text = await messageText(page);
      if (!/needs WebGL/.test(text)) throw new Error(`message "${text}"`);
      if (await page.isVisible('#retry')) throw new Error('a retry offered where none helps');
    } finally {
      await browser.close();
    }
  },

  async 'game data that does not arrive gives a message and a retry'(url, scratch) {
    // The page's folder without its data package, served as the page is.
    const broken = join(scratch, 'page');
    cpSync(pageDir, broken, { recursive: true });
    rmSync(join(broken, 'kiro.data'));
    const other = await serve(broken);
    const browser = await openBrowser(scratch);
    const page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(other.url);
      const text = await messageText(page);
      if (!/could not be loaded/.test(text)) throw new Error(`message "${text}"`);
      if (!(await page.isVisible('#retry'))) throw new Error('no retry offered');
      // The retry loads the page again: with the data back it starts.
      cpSync(join(pageDir, 'kiro.data'), join(broken, 'kiro.data'));
      await page.click('#retry');
      await waitForScene(page, 'SplashLayer');
    } finally {
      await browser.close();
      other.server.kill();
    }
  },
};

// The page's message once it shows one.
async function messageText(page) {
  await page.waitForSelector('#message-text:not(:empty)', { timeout: LIMIT_MS });
  return page.textContent('#message-text');
}

const { server, url } = await serve(pageDir);
let failed = 0;
for (const [name, test] of Object.entries(tests)) {
  const scratch = mkdtempSync(join(tmpdir(), 'kiro-web-test-'));
  try {
    await test(url, scratch);
    console.log(`kiro: web: passed: ${name}`);
  } catch (e) {
    failed++;
    console.error(`kiro: web: FAILED: ${name}\n${e.stack || e}`);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}
server.kill();
const total = Object.keys(tests).length;
console.log(`kiro: web: ${total - failed} of ${total} tests passed`);
process.exit(failed ? 1 : 0);
