// The game's page: input opens the menu, and the page's own messages when it cannot start.
import { cpSync, rmSync } from 'node:fs';
import { join } from 'node:path';

import {
  BUTTONS_READY, LEVEL_BUTTON, LIMIT_MS, messageText, openBrowser, pagePoint, scenes, serve,
  waitForClock, waitForScene,
} from './support.mjs';

export const tests = {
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

  async 'game data that does not arrive gives a message and a retry'(url, scratch, pageDir) {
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
