// The page's writable folder in the browser's IndexedDB: what the game keeps survives a
// reload, a fresh profile starts empty, and a browser that refuses storage still plays.
import { join } from 'node:path';

import {
  BUTTONS_READY, LEVEL_BUTTON, LIMIT_MS, openBrowser, pagePoint, waitForClock, waitForScene,
} from './support.mjs';

const muted = (page) => page.evaluate(() => Module._kiro_web_muted());

// The page once its host has started (its data folder read back from IndexedDB).
async function started(page) {
  await waitForScene(page, 'SplashLayer');
}

// Until the data folder has been written to IndexedDB after the syncs counted so far.
async function written(page, syncs) {
  await page.waitForFunction((n) => Module.kiroSyncs > n, syncs,
    { timeout: LIMIT_MS, polling: 50 });
}

export const tests = {
  async 'what the game keeps survives a reload, and a fresh profile starts empty'(url, scratch) {
    let browser = await openBrowser(scratch);
    let page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(url);
      await started(page);
      if (await muted(page) !== 0) throw new Error('a fresh profile starts muted');
      if ((await page.evaluate(() => FS.readdir(Module.kiroDataDir))).length !== 2)
        throw new Error('a fresh profile has files');
      // M mutes, and the page keeps that in its data folder; a download's file written the
      // way the engine writes one (open, write, close) goes with it, with no call to sync.
      let syncs = await page.evaluate(() => Module.kiroSyncs);
      await page.keyboard.press('m');
      await page.waitForFunction(() => Module._kiro_web_muted() === 1, null,
        { timeout: LIMIT_MS, polling: 50 });
      await written(page, syncs);
      syncs = await page.evaluate(() => Module.kiroSyncs);
      await page.evaluate(() => {
        FS.mkdirTree(Module.kiroDataDir + '/downloads');
        FS.writeFile(Module.kiroDataDir + '/downloads/pack.zip', 'PK\u0003\u0004 kept');
      });
      await written(page, syncs);
      await page.reload();
      await started(page);
      if (await muted(page) !== 1) throw new Error('the mute was not kept over a reload');
      const kept = await page.evaluate(() =>
        FS.readFile(Module.kiroDataDir + '/downloads/pack.zip', { encoding: 'utf8' }));
      if (kept !== 'PK\u0003\u0004 kept') throw new Error(`the download reads "${kept}"`);
    } finally {
      await browser.close();
    }
    // Another profile: nothing of the first.
    browser = await openBrowser(join(scratch, 'other'));
    page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(url);
      await started(page);
      if (await muted(page) !== 0) throw new Error('another profile starts muted');
      if (await page.evaluate(() => FS.analyzePath(Module.kiroDataDir + '/downloads').exists))
        throw new Error('another profile has the first one\'s downloads');
    } finally {
      await browser.close();
    }
  },

  async 'storage refused: the game plays, keeps nothing, and the console says so once'(url, scratch) {
    const browser = await openBrowser(scratch);
    // As a private window or a site whose storage is blocked answers.
    await browser.addInitScript(() => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('storage is blocked', 'SecurityError');
      };
    });
    const page = browser.pages()[0] || await browser.newPage();
    const lines = [];
    page.on('console', (m) => { if (/storage/.test(m.text())) lines.push(m.text()); });
    try {
      await page.goto(url);
      const title = await waitForScene(page, 'KiroTitleCreditLayer');
      await page.keyboard.press('m');
      await page.waitForFunction(() => Module._kiro_web_muted() === 1, null,
        { timeout: LIMIT_MS, polling: 50 });
      await waitForClock(page, title.t + BUTTONS_READY);
      const at = await pagePoint(page, ...LEVEL_BUTTON);
      await page.mouse.click(at.x, at.y);
      const menu = await waitForScene(page, 'KiroMenuLayer', title.t);
      await waitForClock(page, menu.t + 1);
      if (lines.length !== 1 || !/settings are not kept/.test(lines[0]))
        throw new Error(`console: ${JSON.stringify(lines)}`);
      await page.reload();
      await started(page);
      if (await muted(page) !== 0) throw new Error('refused storage kept the mute');
    } finally {
      await browser.close();
    }
  },
};
