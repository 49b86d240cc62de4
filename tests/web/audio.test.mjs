// Sound in the page: browsers hold it back until the first gesture, and nothing started
// before is lost; M mutes as on the desktop.
import {
  BUTTONS_READY, LEVEL_BUTTON, LIMIT_MS, openBrowser, pagePoint, waitForClock, waitForScene,
} from './support.mjs';

// Chromium's rule for pages: sound only after the user has touched, clicked or typed
// (headless Chromium lets sound play at once otherwise).
const GESTURE_NEEDED = ['--autoplay-policy=document-user-activation-required'];

// Counts the audio the mixer hands to the browser: every block the page's sound node
// processes, and whether it held anything but silence (the last one, and how many did).
function listenToTheMixer() {
  const probe = { blocks: 0, loud: 0, lastLoud: false, quietRun: 0 };
  window.kiroAudioProbe = probe;
  const property = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  Object.defineProperty(ScriptProcessorNode.prototype, 'onaudioprocess', {
    configurable: true,
    get() { return property.get.call(this); },
    set(handler) {
      property.set.call(this, handler && function (event) {
        handler.call(this, event);
        const samples = event.outputBuffer.getChannelData(0);
        let loud = false;
        for (let i = 0; i < samples.length && !loud; i++) loud = Math.abs(samples[i]) > 1e-4;
        probe.blocks++;
        probe.lastLoud = loud;
        if (loud) probe.loud++, probe.quietRun = 0;
        else probe.quietRun++;
      });
    },
  });
}

const until = (page, test, arg) =>
  page.waitForFunction(test, arg, { timeout: LIMIT_MS, polling: 50 });

// Playwright's own evaluation counts as a user gesture (it evaluates with the user's
// activation); before the first click the page is read through the DevTools protocol
// instead, whose evaluation does not.
async function peek(cdp, expression) {
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate',
    { expression, returnByValue: true, userGesture: false });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}

async function peekUntil(cdp, expression) {
  const limit = Date.now() + LIMIT_MS;  // only ends a wait that would never end
  for (;;) {
    const value = await peek(cdp, expression);
    if (value) return value;
    if (Date.now() > limit) throw new Error(`never true: ${expression}`);
    await new Promise((wake) => setTimeout(wake, 50));
  }
}

const sceneEntry = (layer, after) => `(Module.kiroTrace || []).find((e) => e.ev === 'scene' &&
  e.layer === '${layer}' && e.t > ${after})`;

export const tests = {
  async 'sound waits for the first click, and the menu\'s theme started before it is heard then'(url, scratch) {
    // Wider than the picture: bars left and right, where a click touches nothing.
    const browser = await openBrowser(scratch, { viewport: { width: 500, height: 600 } },
      GESTURE_NEEDED);
    await browser.addInitScript(listenToTheMixer);
    const page = browser.pages()[0] || await browser.newPage();
    try {
      const cdp = await browser.newCDPSession(page);
      await page.goto(url);
      const title = await peekUntil(cdp, sceneEntry('KiroTitleCreditLayer', -1));
      await peekUntil(cdp, `Module._kiro_web_clock() >= ${title.t + BUTTONS_READY}`);
      // Lv2 pressed by the page's own script, which the browser does not count as the
      // user's gesture.
      await peek(cdp, `(() => {
        const canvas = Module.canvas, rect = canvas.getBoundingClientRect();
        const x = rect.left + Module._kiro_web_design_to_canvas(${LEVEL_BUTTON}, 0) *
          rect.width / canvas.width;
        const y = rect.top + Module._kiro_web_design_to_canvas(${LEVEL_BUTTON}, 1) *
          rect.height / canvas.height;
        for (const type of ['pointerdown', 'pointerup']) {
          canvas.dispatchEvent(new PointerEvent(type, { pointerId: 9, pointerType: 'mouse',
            button: 0, isPrimary: true, clientX: x, clientY: y, bubbles: true, cancelable: true }));
        }
      })()`);
      const menu = await peekUntil(cdp, sceneEntry('KiroMenuLayer', title.t));
      await peekUntil(cdp, `Module.kiroTrace.some((e) => e.ev === 'music' && e.op === 'play' &&
        /kiro_mn_theme/.test(e.path) && e.t >= ${menu.t})`);
      await peekUntil(cdp, `Module._kiro_web_clock() >= ${menu.t + 1}`);
      // The theme is playing for the game, but the browser has not let sound start: the
      // mixer has not run, so nothing of it has gone by unheard.
      const before = await peek(cdp, `[navigator.userActivation.hasBeenActive,
        Module.SDL2.audioContext.state, kiroAudioProbe.blocks]`);
      if (before.join() !== 'false,suspended,0') throw new Error(`before a gesture: ${before}`);
      // A real click, in the bar beside the picture.
      await page.mouse.click(10, 300);
      await until(page, () => Module.SDL2.audioContext.state === 'running');
      await until(page, () => kiroAudioProbe.loud > 0);
      const scenes = await page.evaluate(() =>
        Module.kiroTrace.filter((e) => e.ev === 'scene').map((e) => e.layer));
      if (scenes.pop() !== 'KiroMenuLayer') throw new Error('the click did something else');
    } finally {
      await browser.close();
    }
  },

  async 'M mutes the sound and M again lets it be heard'(url, scratch) {
    const browser = await openBrowser(scratch, {}, GESTURE_NEEDED);
    await browser.addInitScript(listenToTheMixer);
    const page = browser.pages()[0] || await browser.newPage();
    try {
      await page.goto(url);
      const title = await waitForScene(page, 'KiroTitleCreditLayer');
      await waitForClock(page, title.t + BUTTONS_READY);
      const at = await pagePoint(page, ...LEVEL_BUTTON);
      await page.mouse.click(at.x, at.y);
      await waitForScene(page, 'KiroMenuLayer', title.t);
      await until(page, () => kiroAudioProbe.lastLoud);
      await page.keyboard.press('m');
      // A run of silent blocks while the theme loops on.
      await until(page, () => Module._kiro_web_muted() === 1 && kiroAudioProbe.quietRun >= 8);
      await page.keyboard.press('m');
      await until(page, () => Module._kiro_web_muted() === 0 && kiroAudioProbe.lastLoud);
    } finally {
      await browser.close();
    }
  },
};
