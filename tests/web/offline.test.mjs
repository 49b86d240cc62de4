// The installed app (web/page/sw.js, install.js): after one visit the game starts and plays
// with the network gone; a new build takes over at the next start, never during a game; a
// static server that sends no special headers serves a page that runs; a damaged, missing
// or evicted cache is filled again from the server. The light first load (assets.js): the
// pictures and the play screen's files come after the first frame, or when the game reads
// them; one the server lacks, or a connection that drops, leaves the rest playing, and the
// page fetches again what it lacks.
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  BUTTONS_READY, LIMIT_MS, openBrowser, pagePoint, serve, trace, waitForClock, waitForScene,
} from './support.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

// Lv1 on the title, then the jellyfish (item code 2, kiro_03_*.png, ten dots) on the menu;
// its dots in order (design points), tapped 0.9 s apart from 6 s after the play scene enters
// (its touches count from 5.5 s).
const LEVEL_1 = [73, 108];
const JELLYFISH = [86, 156];
const JELLYFISH_DOTS = [[65, 240], [78, 298], [113, 340], [160, 355], [208, 340], [242, 298],
  [255, 240], [223, 218], [160, 232], [97, 218]];

async function tapAt(page, t, [x, y]) {
  await waitForClock(page, t);
  const at = await pagePoint(page, x, y);
  await page.mouse.click(at.x, at.y);
}

async function effectAfter(page, name, after) {
  await page.waitForFunction(([n, a]) => Module.kiroTrace.some((e) => e.ev === 'effect' &&
    e.path.endsWith(n) && e.t > a), [name, after], { timeout: LIMIT_MS, polling: 50 });
}

// From the title through a whole picture: every dot tapped on the page, the finished
// picture's sound read from the trace.
async function playAPicture(page) {
  const title = await waitForScene(page, 'KiroTitleCreditLayer');
  await tapAt(page, title.t + BUTTONS_READY, LEVEL_1);
  const menu = await waitForScene(page, 'KiroMenuLayer', title.t);
  await tapAt(page, menu.t + 1.5, JELLYFISH);
  const play = await waitForScene(page, 'KiroMainLayer', menu.t);
  let t = play.t + 6.0;
  for (const dot of JELLYFISH_DOTS) {
    await tapAt(page, t, dot);
    t += 0.9;
  }
  await effectAfter(page, 'kiro_ma_showimage.mp3', play.t);
}

// The page folder copied into the scratch folder, so that a test may change it or stop its
// server.
function copyOfPage(pageDir, scratch) {
  const site = join(scratch, 'site');
  cpSync(pageDir, site, { recursive: true });
  return site;
}

// The same page as another build: a changed page and its worker stamped again, as the build
// would.
function restampAsNewBuild(site) {
  const index = join(site, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<head>',
    '<head>\n<script>window.kiroTestBuild = "new";</script>'));
  execFileSync(process.execPath, [join(root, 'tools/web/stamp-page.mjs'), site,
    join(root, 'web/page/sw.js')], { stdio: 'ignore' });
}

async function assets(page) {
  return page.evaluate(() => Module.kiroAssets);
}

async function allAssetsLoaded(page) {
  await page.waitForFunction(() => Module.kiroAssets.listed &&
    Module.kiroAssets.loaded === Module.kiroAssets.total, null,
  { timeout: LIMIT_MS, polling: 100 });
}

// The page's requests made before its first frame, by name relative to the page.
async function requestsBeforeFirstFrame(page) {
  return page.evaluate(() => performance.getEntriesByType('resource')
    .filter((e) => e.startTime < Module.kiroAssets.firstFrameAt)
    .map((e) => new URL(e.name).pathname.replace(/^\//, '')));
}

async function controlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: LIMIT_MS, polling: 50 });
}

async function cachedBuilds(page) {
  return page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('kiro-')));
}

function pythonServer(dir) {
  return new Promise((done, failed) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', dir], { stdio: ['ignore', 'pipe', 'ignore'] });
    server.stdout.on('data', (line) => {
      const port = /port (\d+)/.exec(String(line));
      if (port) done({ server, url: `http://127.0.0.1:${port[1]}/` });
    });
    server.once('exit', (code) => failed(new Error(`python's server ended (${code})`)));
  });
}

async function withPage(scratch, body, options = {}) {
  const browser = await openBrowser(scratch, options);
  const page = browser.pages()[0] || await browser.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  try {
    await body(page, browser);
  } catch (e) {
    e.stack = `${e.stack}\npage console:\n${log.join('\n')}`;
    throw e;
  } finally {
    await browser.close();
  }
}

export const tests = {
  async 'after one visit the game starts and plays a whole picture offline'(url, scratch, pageDir) {
    const site = copyOfPage(pageDir, scratch);
    const online = await serve(site);
    await withPage(scratch, async (page, browser) => {
      await page.goto(online.url);
      await waitForScene(page, 'KiroTitleCreditLayer');
      await controlled(page);
      await allAssetsLoaded(page);
      const early = (await requestsBeforeFirstFrame(page)).filter((p) => p.startsWith('Resources/'));
      if (early.length) throw new Error(`before the first frame: ${early.join(' ')}`);
      // No server and no network: everything comes from the worker's cache.
      online.server.kill();
      await browser.setOffline(true);
      await page.reload();
      await playAPicture(page);
      if (!(await page.evaluate(() => self.crossOriginIsolated))) throw new Error('not isolated');
      await allAssetsLoaded(page);
    });
  },

  async 'a picture opened before its files arrived is read as it opens'(url, scratch) {
    // Without the worker, so that the page's own requests can be held: the background
    // fetches of the jellyfish's two pictures never end; the game's read of them does.
    await withPage(scratch, async (page) => {
      const held = [];
      await page.route(/Resources\/Kiro\/images\/kiro_03_[12]\.png$/, (route) => {
        if (route.request().resourceType() === 'fetch') held.push(route);
        else route.continue();
      });
      await page.goto(url);
      await playAPicture(page);
      const status = await assets(page);
      const wanted = ['1', '2'].map((k) => `Resources/Kiro/images/kiro_03_${k}.png`);
      if (status.onDemand.sort().join() !== wanted.join() || held.length !== 2) {
        throw new Error(`read on demand: ${status.onDemand}; held ${held.length}`);
      }
      await page.unrouteAll({ behavior: 'ignoreErrors' });
    }, { serviceWorkers: 'block' });
  },

  async 'a picture the server lacks, or a dropped connection, leaves the rest playing'(url,
    scratch, pageDir) {
    const site = copyOfPage(pageDir, scratch);
    const lacking = ['Resources/Kiro/images/kiro_05_1.png', 'Resources/Kiro/images/kiro_05_2.png'];
    for (const file of lacking) rmSync(join(site, file));
    const { server, url: siteUrl } = await serve(site);
    try {
      await withPage(scratch, async (page) => {
        // The connection drops for every other background fetch of the play screen's files.
        let dropped = 0;
        await page.route(/Resources\/Kiro\/sounds\/kiro_ma_/, (route) => {
          if (route.request().resourceType() === 'fetch' && dropped++ % 2 === 0) {
            route.abort('internetdisconnected');
          } else {
            route.continue();
          }
        });
        await page.goto(siteUrl);
        await playAPicture(page);
        // Only those two are given up for now (a dropped sound may still wait for its retry).
        const failed = Object.keys((await assets(page)).failed);
        if (!lacking.every((f) => failed.includes(f)) ||
          !failed.every((f) => lacking.includes(f) || /kiro_ma_/.test(f)) || !dropped) {
          throw new Error(`failed: ${failed}; dropped ${dropped}`);
        }
        if (await page.isVisible('#message')) throw new Error('a message for one picture');
        // The server has them again and the browser is back online: the page fetches them.
        for (const file of lacking) cpSync(join(pageDir, file), join(site, file));
        await page.evaluate(() => window.dispatchEvent(new Event('online')));
        await allAssetsLoaded(page);
      }, { serviceWorkers: 'block' });
    } finally {
      server.kill();
    }
  },

  async 'a new build waits for the games in progress and runs at the next start'(url, scratch,
    pageDir) {
    const site = copyOfPage(pageDir, scratch);
    const { server, url: siteUrl } = await serve(site);
    try {
      await withPage(scratch, async (page) => {
        await page.goto(siteUrl);
        await waitForScene(page, 'KiroTitleCreditLayer');
        await controlled(page);
        const first = await cachedBuilds(page);
        restampAsNewBuild(site);
        await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
        await page.waitForFunction(async () =>
          (await navigator.serviceWorker.getRegistration()).waiting !== null, null,
        { timeout: LIMIT_MS, polling: 100 });
        // A second page opened meanwhile starts with the running page's build too.
        const second = await page.context().newPage();
        await second.goto(siteUrl);
        await waitForScene(second, 'SplashLayer');
        if (await second.evaluate(() => window.kiroTestBuild)) {
          throw new Error('the new build took over while a game ran in another page');
        }
        await second.close();
        // The game goes on to the end of a picture in the build it started with.
        if (await page.evaluate(() => window.kiroTestBuild)) throw new Error('new page mid-game');
        if (!(await page.evaluate(async () =>
          (await navigator.serviceWorker.getRegistration()).waiting))) {
          throw new Error('the new build took over during the game');
        }
        // The next start runs the new build, and only its cache is kept.
        await page.reload();
        await page.waitForFunction(() => window.kiroTestBuild === 'new', null,
          { timeout: LIMIT_MS, polling: 50 });
        await waitForScene(page, 'KiroTitleCreditLayer');
        const now = await cachedBuilds(page);
        if (now.length !== 1 || now[0] === first[0]) {
          throw new Error(`caches ${first} before, ${now} after`);
        }
      });
    } finally {
      server.kill();
    }
  },

  async 'a static server that sends no special headers serves a page that runs'(url, scratch,
    pageDir) {
    const { server, url: siteUrl } = await pythonServer(copyOfPage(pageDir, scratch));
    try {
      await withPage(scratch, async (page) => {
        await page.goto(siteUrl);
        await waitForScene(page, 'KiroTitleCreditLayer');
        if (!(await page.evaluate(() => self.crossOriginIsolated))) throw new Error('not isolated');
      });
    } finally {
      server.kill();
    }
  },

  async 'a damaged, missing or evicted cache is filled again from the server'(url, scratch,
    pageDir) {
    const site = copyOfPage(pageDir, scratch);
    const { server, url: siteUrl } = await serve(site);
    const damages = {
      'a corrupt wasm': async (name) => {
        const cache = await caches.open(name);
        await cache.put(new URL('kiro.wasm', location.href).href,
          new Response(new Uint8Array(1000), { headers: { 'Content-Type': 'application/wasm' } }));
      },
      'a missing data package': async (name) => {
        await (await caches.open(name)).delete(new URL('kiro.data', location.href).href);
      },
      'the whole cache evicted': async (name) => { await caches.delete(name); },
    };
    try {
      await withPage(scratch, async (page) => {
        await page.goto(siteUrl);
        await waitForScene(page, 'KiroTitleCreditLayer');
        await controlled(page);
        const [name] = await cachedBuilds(page);
        for (const [what, damage] of Object.entries(damages)) {
          await page.evaluate(`(${damage})(${JSON.stringify(name)})`);
          await page.reload();
          try {
            await waitForScene(page, 'KiroTitleCreditLayer');
          } catch (e) {
            e.message = `after ${what}: ${e.message}`;
            throw e;
          }
          // The file is cached again, intact.
          const sizes = await page.evaluate(async (n) => {
            const cache = await caches.open(n);
            const size = async (f) => {
              const hit = await cache.match(new URL(f, location.href).href);
              return hit ? (await hit.arrayBuffer()).byteLength : -1;
            };
            return [await size('kiro.wasm'), await size('kiro.data')];
          }, name);
          const want = ['kiro.wasm', 'kiro.data'].map((f) => readFileSync(join(site, f)).length);
          if (sizes.join() !== want.join()) throw new Error(`after ${what}: cached ${sizes}`);
        }
      });
    } finally {
      server.kill();
    }
  },
};
