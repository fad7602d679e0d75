// The browser game played in headless Chromium on a phone held sideways (844 x 390 at three pixels per point,
// with touch) and on a 1280 x 720 desktop page, driven through the page's fossilfares.command(line), which
// takes the desktop automation's commands and answers with the same JSON reply.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, openPage, serve } from './browser.mjs';

const buildDir = process.env.FF_WEB_BUILD || path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build-web/web');
const built = existsSync(path.join(buildDir, 'fossilfares.js'));

let browser, site;
before(async () => {
  assert.ok(built, `no browser build in ${buildDir}: make it with bash scripts/web.sh`);
  browser = await launch();
  site = await serve(buildDir);
});
after(async () => {
  await browser?.close();
  await site?.close();
});

async function command(page, line) {
  const reply = await page.evaluate((l) => window.fossilfares.command(l), line);
  const r = typeof reply === 'string' ? JSON.parse(reply) : reply;
  if (!r || r.ok !== true) throw new Error(`${line} -> ${JSON.stringify(r)}`);
  return r.value;
}

// A preference written for a test's set-up. In the browser a write reports "not saved" until the page's copy
// of the files reached IndexedDB, which follows between frames; the value holds at once.
async function setPref(page, kind, key, value) {
  const r = await page.evaluate((l) => window.fossilfares.command(l), `pref set ${kind} ${key} ${value}`);
  if (!r.ok && !/^not saved/.test(r.error)) throw new Error(`pref set ${key} -> ${JSON.stringify(r)}`);
  assert.equal(await command(page, `pref get ${kind} ${key}`), value);
}

// A control pressed as a player presses it: once no full-screen ad (which the stand-in ad network may show as
// a level or the menu starts) covers it, closing the ad as soon as it can be closed.
async function press(page, path, seconds = 60) {
  await until(`a press on ${path}`, async () => {
    const ad = await command(page, 'ad');
    if (ad.fullScreen) {
      if (ad.fullScreen.closable) await command(page, 'ad close');
      return false;
    }
    if (!(await command(page, `get ${path}`)).active) return false;
    return (await command(page, `click ${path}`)).hit === path;
  }, seconds);
}

async function startLevel(page) {
  await command(page, 'load Gameplay');
  await press(page, 'LevelUI/InstructionPanel/Card/Start');
  await until('the driving controls', async () => (await command(page, 'get LevelUI/MainControls')).active, 10);
}

async function until(what, check, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what} after ${seconds} s`);
    await new Promise((r) => setTimeout(r, 250));
  }
}

// A fresh browser profile (its own IndexedDB) with the game on its menu.
async function boot(screen, context, { watch = false } = {}) {
  const ctx = context || (await browser.createBrowserContext());
  const opened = await openPage(ctx, screen);
  if (watch) await opened.page.evaluateOnNewDocument(watchCopies);
  await opened.page.goto(site.url);
  await until('the game to take commands', () => opened.page.evaluate(() => typeof window.fossilfares?.command === 'function'), 120);
  await until('the menu', async () => (await command(opened.page, 'scene')).name === 'Menu', 120);
  return { ...opened, ctx };
}

// Run in the page before the game: counts the copies of each mounted folder to IndexedDB, started and
// finished (window.ffCopies[folder]). While ffCopies.hold is set, the data folder's copies are held back, as
// a tab closed before its copy began would never make it; while ffCopies.stall is set, a copy issues its
// writes and then keeps the page busy for a while, so its storage transaction cannot commit yet.
function watchCopies() {
  const copies = (window.ffCopies = { hold: false, stall: false });
  let idbfs;
  Object.defineProperty(window, 'IDBFS', {
    configurable: true,
    get: () => idbfs,
    set(value) {
      idbfs = value;
      const reconcile = value.reconcile;
      value.reconcile = function (src, dst, done) {
        const result = reconcile.call(this, src, dst, done);
        const ours = Object.keys(src.entries).some((p) => p.startsWith(window.Module.dataFolder));
        if (copies.stall && dst.type === 'remote' && ours) {
          copies.stall = false;
          for (const end = Date.now() + 20000; Date.now() < end; );
        }
        return result;
      };
      const real = value.syncfs;
      value.syncfs = function (mount, populate, done) {
        if (populate) return real.call(this, mount, populate, done);
        const c = (copies[mount.mountpoint] ||= { started: 0, finished: 0 });
        c.started++;
        if (copies.hold && mount.mountpoint === window.Module.dataFolder) return;
        return real.call(this, mount, populate, (err) => {
          c.finished++;
          done(err);
        });
      };
    },
  });
}

// The copies of a folder ('data' or 'cache') started and finished so far.
async function copiesOf(page, folder) {
  return page.evaluate((f) => {
    const c = window.ffCopies[f === 'data' ? window.Module.dataFolder : window.Module.cacheFolder];
    return c ? { ...c } : { started: 0, finished: 0 };
  }, folder);
}

async function copiesSettled(page, folder) {
  await until(`the ${folder} folder's copies to finish`, async () => {
    const c = await copiesOf(page, folder);
    return c.started > 0 && c.finished === c.started;
  }, 30);
}

// Where the game's reference pixel (x, y) is on the page, in CSS pixels.
async function toPage(page, [x, y]) {
  return page.evaluate(
    (rx, ry) => {
      const c = document.getElementById('canvas');
      const scale = Math.sqrt((c.width / 1920) * (c.height / 1080));  // drawable pixels per reference pixel
      return { x: (rx * scale * c.clientWidth) / c.width, y: (ry * scale * c.clientHeight) / c.height };
    },
    x,
    y,
  );
}

async function playerPath(page) {
  for (const p of await command(page, 'find CarController'))
    if ((await command(page, `get "${p}"`)).tag === 'Player') return p;
  throw new Error('no car tagged Player');
}

for (const screen of ['phone', 'desktop']) {
  test(`${screen}: the page boots to the menu and the autopilot completes the first level`, async () => {
    const { page, errors, ctx } = await boot(screen);
    const runs = await command(page, 'autopilot 1');
    assert.equal(runs.length, 1);
    assert.equal(runs[0].level, 0, 'the first level (shown as Level 1)');
    assert.equal(runs[0].result, 'complete', JSON.stringify(runs[0]));
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  test(`${screen}: two fingers steer and drive at once`, async () => {
    const { page, errors, ctx } = await boot(screen);
    const cdp = await page.createCDPSession();
    if (screen === 'desktop') await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await startLevel(page);
    const taxi = await playerPath(page);
    const start = await command(page, `get "${taxi}"`);
    const left = await toPage(page, (await command(page, 'get LevelUI/MainControls/SteerLeft')).center);
    const gas = await toPage(page, (await command(page, 'get LevelUI/MainControls/Accelerate')).center);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...left, id: 1 }, { ...gas, id: 2 }] });
    const moved = await until('the taxi to move and turn', async () => {
      const now = await command(page, `get "${taxi}"`);
      const d = Math.hypot(now.position[0] - start.position[0], now.position[2] - start.position[2]);
      const turn = Math.abs(((now.euler[1] - start.euler[1] + 540) % 360) - 180);
      return d > 5 && turn > 10 ? { d, turn } : null;
    }, 60);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    assert.ok(moved.d > 5 && moved.turn > 10, JSON.stringify(moved));
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  test(`${screen}: a vehicle bought keeps its coins and itself across a reload`, async () => {
    const ctx = await browser.createBrowserContext();
    let { page, errors } = await boot(screen, ctx);
    await setPref(page, 'int', 'GameCoins', 20000);
    await press(page, 'MenuUI/MainPanel/Garage');
    await press(page, 'PanelsUI/GaragePanel/Garage/Entries/List/Entry1');
    await press(page, 'PanelsUI/GaragePanel/Garage/BuyButtons/BuyCoins');
    const coins = await command(page, 'pref get int GameCoins');
    assert.ok(coins < 20000, `the purchase took coins (${coins} left)`);
    assert.equal(await command(page, 'pref get int Car1'), 1);
    // The page copies the files to IndexedDB between frames; a reload a moment later finds them there.
    await new Promise((r) => setTimeout(r, 2000));
    await page.close();
    ({ page, errors } = await boot(screen, ctx));
    assert.equal(await command(page, 'pref get int GameCoins'), coins);
    assert.equal(await command(page, 'pref get int Car1'), 1);
    assert.deepEqual(errors, []);
    await ctx.close();
  });
}

test('phone: held upright, the turn card covers the game and a running level pauses', async () => {
  const { page, errors, ctx } = await boot('phone');
  await startLevel(page);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await until('the turn card', async () => (await command(page, 'get TurnPhoneUI/TurnCard')).active, 10);
  await until('the pause', async () => (await command(page, 'get LevelUI/PausePanel')).active, 10);
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  await until('the card to go', async () => !(await command(page, 'get TurnPhoneUI/TurnCard')).active, 10);
  assert.equal((await command(page, 'get LevelUI/PausePanel')).active, true, 'the level waits for the player');
  assert.deepEqual(errors, []);
  await ctx.close();
});

// The first vehicle bought in the garage with coins; its reply comes once the purchase ran.
async function buyFirstVehicle(page) {
  await press(page, 'PanelsUI/GaragePanel/Garage/BuyButtons/BuyCoins');
}

async function holdings(page) {
  return { coins: await command(page, 'pref get int GameCoins'), car: await command(page, 'pref get int Car1') };
}

// The files of the data folder as the page holds them.
async function dataFiles(page) {
  return page.evaluate(() => window.FS.readdir(window.Module.dataFolder).filter((n) => n !== '.' && n !== '..'));
}

// A profile whose saved state is 20000 coins and no vehicle bought, with the garage open on the first vehicle.
async function readyToBuy(screen, ctx) {
  const opened = await boot(screen, ctx, { watch: true });
  await setPref(opened.page, 'int', 'GameCoins', 20000);
  await press(opened.page, 'MenuUI/MainPanel/Garage');
  await press(opened.page, 'PanelsUI/GaragePanel/Garage/Entries/List/Entry1');
  await copiesSettled(opened.page, 'data');
  assert.deepEqual(await holdings(opened.page), { coins: 20000, car: 0 });
  return opened;
}

// What the reopened page holds is either all of the purchase or none of it, and its store file opened whole.
async function assertAllOrNothing(page, bought, expect) {
  const now = await holdings(page);
  const before = { coins: 20000, car: 0 };
  if (expect === 'before') assert.deepEqual(now, before);
  else if (expect === 'after') assert.deepEqual(now, bought);
  else assert.ok([before, bought].some((h) => h.coins === now.coins && h.car === now.car), JSON.stringify({ now, bought }));
  const files = await dataFiles(page);
  assert.ok(files.includes('prefs.sqlite'), files.join(' '));
  assert.deepEqual(files.filter((n) => n.includes('.corrupt-')), [], 'no store file was moved aside');
  return now;
}

// Where in a purchase the tab goes: before its copy to IndexedDB began, with the copy's writes issued but
// their transaction not committed, a few moments into it, or once it finished.
const purchaseStops = [
  { name: 'before the copy began', hold: true, expect: 'before' },
  { name: 'with the copy written but not committed', stall: true, expect: 'before' },
  { name: 'as the copy began', wait: 0, expect: 'either' },
  { name: '20 ms into the copy', wait: 20, expect: 'either' },
  { name: 'after the copy finished', settle: true, expect: 'after' },
];

test('desktop: a tab whose renderer dies in the middle of a purchase keeps all of it or none of it', async () => {
  const seen = [];
  let bought;
  for (const stop of purchaseStops) {
    const ctx = await browser.createBrowserContext();
    let { page, errors } = await readyToBuy('desktop', ctx);
    await page.evaluate((s) => Object.assign(window.ffCopies, { hold: !!s.hold, stall: !!s.stall }), stop);
    await buyFirstVehicle(page);
    // A stalled page answers nothing more: what it holds is what the purchase left in the others.
    if (stop.stall) await new Promise((r) => setTimeout(r, 2000));
    else bought = await holdings(page);
    assert.ok(bought.coins < 20000 && bought.car === 1, `${stop.name}: the purchase ran (${JSON.stringify(bought)})`);
    if (stop.wait) await new Promise((r) => setTimeout(r, stop.wait));
    if (stop.settle) await copiesSettled(page, 'data');
    const cdp = await page.createCDPSession();
    cdp.send('Page.crash').catch(() => {});
    await new Promise((r) => page.once('error', r));
    assert.deepEqual(errors, [], stop.name);
    await page.close();
    ({ page, errors } = await boot('desktop', ctx));
    const now = await assertAllOrNothing(page, bought, stop.expect);
    seen.push(`${stop.name}: ${now.car ? 'bought' : 'not bought'}`);
    assert.deepEqual(errors, [], stop.name);
    await ctx.close();
  }
  console.log(seen.join('\n'));
});

test('desktop: a browser killed in the middle of a purchase starts again with all of it or none of it', async () => {
  const seen = [];
  const stops = [
    { name: 'with the copy written but not committed', stall: true, expect: 'before' },
    { name: 'as the copy began', expect: 'either' },
    { name: 'after the copy finished', settle: true, expect: 'after' },
  ];
  let bought;
  for (const stop of stops) {
    const profile = mkdtempSync(path.join(os.tmpdir(), 'ff-profile-'));
    let own;
    try {
      own = await launch({ userDataDir: profile });
      const { page, errors } = await readyToBuy('desktop', own.defaultBrowserContext());
      await page.evaluate((s) => (window.ffCopies.stall = !!s.stall), stop);
      if (stop.stall) {
        // What the purchase holds, from the same purchase in a page that is not stalled.
        const ctx = await own.createBrowserContext();
        const other = await readyToBuy('desktop', ctx);
        await buyFirstVehicle(other.page);
        bought = await holdings(other.page);
        await ctx.close();
      }
      await buyFirstVehicle(page);
      if (stop.stall) await new Promise((r) => setTimeout(r, 2000));
      else bought = await holdings(page);
      if (stop.settle) await copiesSettled(page, 'data');
      const gone = new Promise((r) => own.process().once('exit', r));
      own.process().kill('SIGKILL');
      await gone;
      assert.deepEqual(errors, [], stop.name);
      own = await launch({ userDataDir: profile });
      const again = await boot('desktop', own.defaultBrowserContext());
      const now = await assertAllOrNothing(again.page, bought, stop.expect);
      seen.push(`${stop.name}: ${now.car ? 'bought' : 'not bought'}`);
      assert.deepEqual(again.errors, [], stop.name);
    } finally {
      await own?.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    }
  }
  console.log(seen.join('\n'));
});

// The log lines since the last look that tell of an entry the painting cache did not hold.
async function madeAnew(page) {
  return (await command(page, 'log')).filter((l) => l.includes('BakeCache: made'));
}

// Waits until the menu's pictures are painted and copied: no new one for a few seconds, and every copy of the
// cache folder finished. What was painted meanwhile comes back.
async function paintingDone(page) {
  const made = [];
  let quietSince = Date.now();
  await until('the painting to end', async () => {
    const now = await madeAnew(page);
    if (now.length) quietSince = Date.now();
    made.push(...now);
    const c = await copiesOf(page, 'cache');
    return Date.now() - quietSince > 4000 && c.finished === c.started;
  }, 120);
  return made;
}

test('desktop: the second visit paints no picture the first one kept', async () => {
  const ctx = await browser.createBrowserContext();
  let { page, errors } = await boot('desktop', ctx, { watch: true });
  const first = await paintingDone(page);
  assert.ok(first.length > 0, 'the first visit paints the menu pictures');
  assert.ok((await copiesOf(page, 'cache')).finished > 0, 'and keeps them in IndexedDB');
  await page.close();
  ({ page, errors } = await boot('desktop', ctx, { watch: true }));
  assert.deepEqual(await paintingDone(page), []);
  assert.deepEqual(errors, []);
  await ctx.close();
});

// Headless Chromium draws with SwiftShader, which its WebGL names only through the debug-renderer extension.
test('phone: Auto picks its set knowing the browser draws in software', async () => {
  const { page, errors, ctx } = await boot('phone');
  const quality = (await command(page, 'log')).filter((l) => l.includes('Graphics quality:'));
  assert.ok(quality.length > 0, 'the quality is logged');
  // The phone's 2532 x 1170 pixels are past what the software sets draw at ease: the cheap set, as on a desktop.
  assert.match(quality.at(-1), /Graphics quality: Low \(Auto: software rasteriser, \d+ cores, 2532x1170\)/);
  assert.deepEqual(errors, []);
  await ctx.close();
});
