// The browser game played in headless Chromium on a phone held sideways (844 x 390 at three pixels per point,
// with touch) and on a 1280 x 720 desktop page, driven through the page's fossilfares.command(line), which
// takes the desktop automation's commands and answers with the same JSON reply.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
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
async function boot(screen, context) {
  const ctx = context || (await browser.createBrowserContext());
  const opened = await openPage(ctx, screen);
  await opened.page.goto(site.url);
  await until('the game to take commands', () => opened.page.evaluate(() => typeof window.fossilfares?.command === 'function'), 120);
  await until('the menu', async () => (await command(opened.page, 'scene')).name === 'Menu', 120);
  return { ...opened, ctx };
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
