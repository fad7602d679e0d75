// The page around the game on a phone, with a stand-in for the game's script: nothing of the page moves
// under the fingers, the first tap asks for full screen and a landscape lock and starts the sound, and the
// game is told the screen's safe-area insets.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { drawIcons, launch, openPage, serve } from './browser.mjs';

const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web');

// The stand-in records what the page hands the game and makes an audio context, as the game does at start.
// Its runtime starts when a test says so: the exported functions exist before that, as in the real game.
const standIn = `
  window.insetCalls = [];
  Module.calledRun = false;
  window.startRuntime = () => { Module.calledRun = true; };
  window.gameArguments = Module.arguments;
  Module._ff_set_safe_area = (l, t, r, b) => window.insetCalls.push([l, t, r, b]);
  window.gameAudio = new AudioContext();
  // As a browser holds it until a gesture (headless Chromium would let it play at once).
  window.gameAudio.suspend();
`;

let browser, site, root;
before(async () => {
  root = mkdtempSync(path.join(tmpdir(), 'ff-page-'));
  cpSync(webDir, root, { recursive: true, filter: (f) => !f.endsWith('.mjs') });
  writeFileSync(path.join(root, 'fossilfares.js'), standIn);
  drawIcons(path.join(root, 'icons'));
  browser = await launch();
  site = await serve(root);
});
after(async () => {
  await browser?.close();
  await site?.close();
  rmSync(root, { recursive: true, force: true });
});

async function phonePage() {
  const p = await openPage(browser, 'phone');
  await p.page.goto(site.url);
  await p.page.waitForFunction(() => window.gameAudio?.state === 'suspended');
  return p;
}

test('swipes, pinches, long presses and wheel zooms move nothing of the page', async () => {
  const { page, errors } = await phonePage();
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  // A one-finger swipe up and a two-finger pinch out.
  await touch('touchStart', [{ x: 400, y: 300 }]);
  for (let y = 290; y >= 50; y -= 40) await touch('touchMove', [{ x: 400, y }]);
  await touch('touchEnd', []);
  await touch('touchStart', [{ x: 400, y: 200 }, { x: 440, y: 200 }]);
  for (let d = 60; d <= 300; d += 60) await touch('touchMove', [{ x: 420 - d, y: 200 }, { x: 420 + d, y: 200 }]);
  await touch('touchEnd', []);
  const state = await page.evaluate(() => {
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    const select = new Event('selectstart', { bubbles: true, cancelable: true });
    const zoom = new WheelEvent('wheel', { bubbles: true, cancelable: true, ctrlKey: true, deltaY: -100 });
    const canvas = document.getElementById('canvas');
    canvas.dispatchEvent(menu);
    canvas.dispatchEvent(select);
    canvas.dispatchEvent(zoom);
    return {
      scroll: [window.scrollX, window.scrollY],
      zoom: window.visualViewport.scale,
      menuStopped: menu.defaultPrevented,
      selectionStopped: select.defaultPrevented,
      wheelZoomStopped: zoom.defaultPrevented,
      selected: String(window.getSelection()),
      canvas: [canvas.clientWidth, canvas.clientHeight],
    };
  });
  assert.deepEqual(state.scroll, [0, 0]);
  assert.equal(state.zoom, 1);
  assert.ok(state.menuStopped && state.selectionStopped && state.wheelZoomStopped, JSON.stringify(state));
  assert.equal(state.selected, '');
  assert.deepEqual(state.canvas, [844, 390], 'the game covers the whole screen');
  assert.deepEqual(errors, []);
});

test('the first tap asks for full screen and landscape and starts the sound; a mouse click keeps the window', async () => {
  for (const { input, fullScreen } of [{ input: 'touch', fullScreen: true }, { input: 'mouse', fullScreen: false }]) {
    const { page, errors } = await phonePage();
    await page.evaluate(() => {
      window.asked = [];
      const lock = screen.orientation.lock.bind(screen.orientation);
      screen.orientation.lock = (o) => (window.asked.push('lock ' + o), lock(o));
      const full = Element.prototype.requestFullscreen;
      Element.prototype.requestFullscreen = function (o) {
        window.asked.push('fullscreen');
        return full.call(this, o);
      };
    });
    assert.equal(await page.evaluate(() => window.gameAudio.state), 'suspended', 'no sound before a gesture');
    if (input === 'touch') await page.touchscreen.tap(420, 200);
    else await page.mouse.click(420, 200);
    await page.waitForFunction(() => window.gameAudio.state === 'running', { timeout: 5000 });
    const asked = await page.evaluate(() => window.asked);
    assert.deepEqual(asked, fullScreen ? ['fullscreen', 'lock landscape'] : [], input);
    assert.deepEqual(errors, [], 'a refused lock is no error of the page');
    await page.close();
  }
});

test('the game learns the safe-area insets at start and whenever they change', async () => {
  const { page, errors } = await phonePage();
  const cdp = await page.createCDPSession();
  // Nothing is passed before the runtime runs, though the page tries each second.
  await new Promise((r) => setTimeout(r, 1200));
  assert.deepEqual(await page.evaluate(() => window.insetCalls), []);
  await page.evaluate(() => window.startRuntime());
  await page.waitForFunction(() => window.insetCalls.length > 0, { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => window.insetCalls.at(-1)), [0, 0, 0, 0]);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 47, top: 0, right: 47, bottom: 21 } });
  await page.waitForFunction(() => window.insetCalls.at(-1)[0] === 47, { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => window.insetCalls.at(-1)), [47, 0, 47, 21]);
  // Unchanged insets are not passed again.
  const calls = await page.evaluate(() => window.insetCalls.length);
  await new Promise((r) => setTimeout(r, 2200));
  assert.equal(await page.evaluate(() => window.insetCalls.length), calls);
  assert.deepEqual(errors, []);
});

test('the manifest adds the game to the home screen in landscape and full screen', async () => {
  const { page } = await phonePage();
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    return (await fetch(link.href)).json();
  });
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
  // Each icon is a PNG of its size.
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => {
      const bitmap = await createImageBitmap(await (await fetch(src)).blob());
      return `${bitmap.width}x${bitmap.height}`;
    }, new URL(icon.src, site.url).href);
    assert.equal(size, icon.sizes, icon.src);
  }
  const viewport = await page.$eval('meta[name=viewport]', (m) => m.content);
  assert.match(viewport, /viewport-fit=cover/);
});

test("the bench address runs the game's bench mode, and only with a mode and quality of the game's", async () => {
  const cases = [
    ['?bench=trophy&quality=Low', ['--bench', 'trophy', '--quality', 'Low']],
    ['?bench=cubes:2000', ['--bench', 'cubes:2000']],
    ['', []],
    ['?bench=trophy%20--data-dir%20/tmp', []],
    ['?bench=trophy&quality=--headless', []],
  ];
  for (const [query, expected] of cases) {
    const { page } = await openPage(browser, 'desktop');
    await page.goto(site.url + query);
    await page.waitForFunction(() => 'gameArguments' in window);
    assert.deepEqual(await page.evaluate(() => window.gameArguments), expected, query);
    await page.close();
  }
});
