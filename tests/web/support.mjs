// What the browser tests share: the page served on 127.0.0.1, Debian's chromium driven by
// playwright-core, and waits on the page's own state (Module.kiroTrace: the runner's trace
// events, on the app's own clock), never on the wall clock: a wait only ends early or
// fails after a long limit.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const tools = resolve(here, '../../tools/web');
export const { chromium } = createRequire(join(tools, 'package.json'))('playwright-core');
export const browserPath = process.env.KIRO_CHROMIUM || '/usr/bin/chromium';
// Generous: a loaded two-core machine may take a while to compile the wasm. Reaching the
// limit is a failure, never a pass.
export const LIMIT_MS = 180000;

export function serve(dir) {
  return new Promise((done, failed) => {
    const server = spawn(process.execPath, [join(tools, 'serve.mjs'), dir, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.once('data', (line) => done({ server, url: String(line).trim() }));
    server.once('exit', (code) => failed(new Error(`the server ended (${code})`)));
  });
}

// A browser with a profile of its own in a scratch folder, reaching nothing but loopback.
export async function openBrowser(scratch, options = {}, extraArgs = []) {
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

export async function trace(page) {
  return page.evaluate(() => (window.Module && Module.kiroTrace) || []);
}

export async function scenes(page) {
  return (await trace(page)).filter((e) => e.ev === 'scene');
}

// The first scene entry of that layer, once it is there.
export async function waitForScene(page, layer, after = -1) {
  await page.waitForFunction(([l, a]) => window.Module && Module.kiroTrace &&
    Module.kiroTrace.some((e) => e.ev === 'scene' && e.layer === l && e.t > a), [layer, after],
    { timeout: LIMIT_MS, polling: 50 });
  return (await scenes(page)).find((s) => s.layer === layer && s.t > after);
}

// Until the app's own clock reaches t seconds.
export async function waitForClock(page, t) {
  await page.waitForFunction((s) => Module._kiro_web_clock() >= s, t,
    { timeout: LIMIT_MS, polling: 50 });
}

// A design point (320x480, origin bottom left) in page coordinates.
export async function pagePoint(page, x, y) {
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
export const LEVEL_BUTTON = [162, 108];
export const BUTTONS_READY = 4.2;


// The page's message once it shows one.
export async function messageText(page) {
  await page.waitForSelector('#message-text:not(:empty)', { timeout: LIMIT_MS });
  return page.textContent('#message-text');
}
