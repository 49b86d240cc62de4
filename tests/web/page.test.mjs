// The game's page: input opens the menu, several fingers, the canvas fitted to the screen,
// the system back, the page's visibility as the app's life-cycle, and the page's own
// messages when it cannot start.
import { cpSync, rmSync } from 'node:fs';
import { join } from 'node:path';

import {
  BUTTONS_READY, LEVEL_BUTTON, LIMIT_MS, messageText, openBrowser, pagePoint, scenes, serve,
  trace, waitForClock, waitForScene,
} from './support.mjs';

// Where a design point (320x480, origin bottom left) lands in CSS pixels of a viewport,
// worked out here as the game should fit its picture: scaled to fit whole, centred, bars
// on the two other sides. The page's own conversion is not used, so that a canvas sized
// or scaled wrongly shows.
function expectedPoint(viewport, x, y) {
  const scale = Math.min(viewport.width / 320, viewport.height / 480);
  return {
    x: (viewport.width - 320 * scale) / 2 + x * scale,
    y: (viewport.height - 480 * scale) / 2 + (480 - y) * scale,
  };
}

// The page as the browser shows it when its tab goes to the background and comes back:
// the visibility it reports, and its visibilitychange event (headless Chromium keeps every
// tab visible).
async function setVisible(page, visible) {
  await page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState',
      { configurable: true, get: () => (v ? 'visible' : 'hidden') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => !v });
    document.dispatchEvent(new Event('visibilitychange'));
  }, visible);
}

async function waitForEvent(page, test, description) {
  try {
    await page.waitForFunction(test, null, { timeout: LIMIT_MS, polling: 50 });
  } catch (e) {
    throw new Error(`${description}: ${e.message}\ntrace: ${JSON.stringify(await trace(page))}`);
  }
}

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

  async 'two fingers at once reach the game where they touch, on a canvas of the screen\'s pixels, letterboxed'(url, scratch) {
    // An odd viewport on a screen of two device pixels a CSS pixel: bars above and below.
    const viewport = { width: 357, height: 611 };
    const browser = await openBrowser(scratch, { viewport, deviceScaleFactor: 2, hasTouch: true });
    const page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(url);
      const title = await waitForScene(page, 'KiroTitleCreditLayer');
      const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      if (size.join() !== '714,1222') throw new Error(`canvas of ${size.join('x')} pixels`);
      // Two fingers down together, one moved, both lifted: the game sees two at once, each
      // at its design point.
      const points = [[60, 400], [250, 90]];
      const at = points.map(([x, y]) => expectedPoint(viewport, x, y));
      const cdp = await browser.newCDPSession(page);
      const touch = (type, list) => cdp.send('Input.dispatchTouchEvent', {
        type, touchPoints: list.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 })),
      });
      await touch('touchStart', at);
      await page.waitForFunction(() => Module._kiro_web_fingers_down() === 2, null,
        { timeout: LIMIT_MS, polling: 50 });
      const seen = await page.evaluate(() => [0, 1].map((id) =>
        [Module._kiro_web_finger(id, 0), Module._kiro_web_finger(id, 1)]));
      seen.forEach(([x, y], i) => {
        if (Math.abs(x - points[i][0]) > 0.5 || Math.abs(y - points[i][1]) > 0.5)
          throw new Error(`finger ${i} at ${x},${y}, touched at ${points[i].join()}`);
      });
      await touch('touchMove', [at[0], { x: at[1].x - 20, y: at[1].y }]);
      await page.waitForFunction(() => Module._kiro_web_finger(1, 0) < 245, null,
        { timeout: LIMIT_MS, polling: 50 });
      if (await page.evaluate(() => Module._kiro_web_fingers_down()) !== 2)
        throw new Error('a finger was lost when the other moved');
      await touch('touchEnd', []);
      await page.waitForFunction(() => Module._kiro_web_fingers_down() === 0, null,
        { timeout: LIMIT_MS, polling: 50 });
      // A click at the level button's point, worked out from the viewport alone, opens
      // the menu.
      await waitForClock(page, title.t + BUTTONS_READY);
      const button = expectedPoint(viewport, ...LEVEL_BUTTON);
      await page.mouse.click(button.x, button.y);
      await waitForScene(page, 'KiroMenuLayer', title.t);
    } finally {
      await browser.close();
    }
  },

  async 'Escape and the browser\'s back are the system back; a hidden page is the app in the background'(url, scratch) {
    const browser = await openBrowser(scratch);
    const page = browser.pages()[0] || await browser.newPage();
    // The button clicks so far: a press shows as one more (counted, not timed: a key
    // may be taken in the very frame whose clock was read before it).
    const clicks = () => page.evaluate(() => Module.kiroTrace.filter((e) =>
      e.ev === 'effect' && /kiro_buttonclick/.test(e.path)).length);
    try {
      await page.goto(url);
      const title = await waitForScene(page, 'KiroTitleCreditLayer');
      await waitForClock(page, title.t + BUTTONS_READY);
      // Lv1 on the title, the jellyfish on the menu: play, whose back is its pause button.
      let at = await pagePoint(page, 73, 108);
      await page.mouse.click(at.x, at.y);
      const menu = await waitForScene(page, 'KiroMenuLayer', title.t);
      await waitForClock(page, menu.t + 1.5);
      at = await pagePoint(page, 86, 156);
      await page.mouse.click(at.x, at.y);
      const play = await waitForScene(page, 'KiroMainLayer', menu.t);
      // After the start banner, when play's theme starts and the pause button shows.
      await waitForEvent(page, `Module.kiroTrace.some((e) => e.ev === 'music' &&
        e.op === 'play' && /kiro_ma_theme/.test(e.path) && e.t > ${play.t})`, 'play starts');
      await waitForClock(page, (await page.evaluate(() => Module._kiro_web_clock())) + 0.5);
      const before = await clicks();
      await page.keyboard.press('Escape');
      await waitForEvent(page, `Module.kiroTrace.filter((e) => e.ev === 'effect' &&
        /kiro_buttonclick/.test(e.path)).length === ${before + 1}`,
      'Escape opens the pause dialog');
      await waitForClock(page, (await page.evaluate(() => Module._kiro_web_clock())) + 0.5);
      // The browser's back answers the dialog's No: play goes on, no other scene.
      await page.goBack({ waitUntil: 'commit' });
      await waitForEvent(page, `Module.kiroTrace.filter((e) => e.ev === 'effect' &&
        /kiro_buttonclick/.test(e.path)).length === ${before + 2}`,
      'the browser\'s back closes the dialog');
      if (await page.evaluate(() => history.length) < 2) throw new Error('back left the page');
      await waitForClock(page, (await page.evaluate(() => Module._kiro_web_clock())) + 0.5);
      const last = (await scenes(page)).pop();
      if (last.layer !== 'KiroMainLayer') throw new Error(`back went to ${last.layer}`);
      if (await clicks() !== before + 2) throw new Error('more clicks than presses');

      // Hidden: the app goes to the background (its music pauses) and the data folder is
      // written out; shown: back in the foreground, the music resumes. Twice the same
      // state changes nothing.
      const syncs = await page.evaluate(() => Module.kiroSyncs);
      // The trace rounds its times to the millisecond.
      const hiddenAt = (await page.evaluate(() => Module._kiro_web_clock())) - 0.001;
      await setVisible(page, false);
      await setVisible(page, false);
      await waitForEvent(page, `Module.kiroSyncs > ${syncs}`, 'written out when hidden');
      await waitForClock(page, hiddenAt + 0.5);
      await setVisible(page, true);
      await setVisible(page, true);
      await waitForEvent(page, `Module.kiroTrace.some((e) => e.ev === 'music' &&
        e.op === 'resume' && e.t >= ${hiddenAt})`, 'the music resumes');
      const life = (await trace(page)).filter((e) => e.t >= hiddenAt &&
        (e.ev === 'lifecycle' || (e.ev === 'music' && /pause|resume/.test(e.op))))
        .map((e) => e.op);
      if (life.join() !== 'background,pause,foreground,resume')
        throw new Error(`life-cycle ${life.join()}`);
    } finally {
      await browser.close();
    }
  },

  async 'the page shows its first screen soon after navigation, and the title when the splash ends'(url, scratch) {
    const browser = await openBrowser(scratch);
    const page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(url);
      const title = await waitForScene(page, 'KiroTitleCreditLayer');
      // The page's own timing: milliseconds from navigation (performance.now()) at its first
      // frame and at each scene's entry. On an idle machine the splash shows in well under
      // 2 s (see bench/web/README.md); the bound only fails a page that is plainly stuck,
      // on a machine that may be loaded.
      const shown = await page.evaluate(() => Module.kiroShown);
      const splash = shown.scenes.SplashLayer, titleShown = shown.scenes.KiroTitleCreditLayer;
      if (!(shown.firstFrame > 0 && splash > 0 && titleShown > splash))
        throw new Error(`timing ${JSON.stringify(shown)}`);
      const BOUND_MS = 8000;
      if (splash > BOUND_MS) throw new Error(`the splash showed ${splash} ms after navigation`);
      // The title follows when the splash has run its course on the app's clock, without
      // a wait of the page's own on top.
      const late = titleShown - splash - title.t * 1000;
      if (late > BOUND_MS) throw new Error(`the title came ${late} ms after the splash's end`);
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
