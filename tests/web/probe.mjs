// The test page with the bridge's probe (web/probe/BridgeProbe.cpp, built beside the page as
// BUILD-web/probe): its functions ask, through the framework's own calls, what an app asks of
// the platform, and each answer the app receives lands in Module.kiroTrace as a "probe"
// event. What prompts.test.mjs and downloads.test.mjs share.
import { join } from 'node:path';

import { LIMIT_MS, openBrowser, serve, waitForScene } from './support.mjs';

// The probe page served on 127.0.0.1, in a browser of its own, once the app is on its
// title (the splash empties the temporary folder, where the download cache lies).
export async function openProbe(scratch, pageDir, options = {}, extraArgs = []) {
  const served = await serve(join(pageDir, '..', 'probe'));
  const browser = await openBrowser(scratch, options, extraArgs);
  const page = browser.pages()[0] || await browser.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  await page.goto(served.url);
  await waitForScene(page, 'KiroTitleCreditLayer');
  return {
    page,
    url: served.url,
    log,
    async close() {
      await browser.close();
      served.server.kill();
    },
  };
}

// Calls a probe function: name without its prefix, arguments as numbers or strings.
export async function ask(page, name, ...args) {
  await page.evaluate(([n, a]) => Module.ccall(`kiro_probe_${n}`, null,
    a.map((v) => (typeof v === 'number' ? 'number' : 'string')), a), [name, args]);
}

// How many probe answers the page has so far (to wait for the next ones).
export async function answerCount(page) {
  return page.evaluate(() => Module.kiroTrace.filter((e) => e.ev === 'probe').length);
}

// The first probe answer of that kind after the first `after` answers, once it is there.
export async function nextAnswer(page, kind, after) {
  await page.waitForFunction(([k, a]) => Module.kiroTrace.filter((e) => e.ev === 'probe')
    .slice(a).some((e) => e.answer === k), [kind, after], { timeout: LIMIT_MS, polling: 50 });
  return page.evaluate(([k, a]) => Module.kiroTrace.filter((e) => e.ev === 'probe').slice(a)
    .find((e) => e.answer === k), [kind, after]);
}

// The probe answers after the first `after`.
export async function answersSince(page, after) {
  return page.evaluate((a) => Module.kiroTrace.filter((e) => e.ev === 'probe').slice(a), after);
}

// The last trace event of that name.
export async function lastEvent(page, ev) {
  return page.evaluate((name) => Module.kiroTrace.filter((e) => e.ev === name).pop(), ev);
}

export function check(condition, what) {
  if (!condition) throw new Error(what);
}
