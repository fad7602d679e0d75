// What the browser tests share: the system's Chromium driven headless on its software renderer, the page's
// own server on a free port, and the two screens the game is tested on.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { makeServer } from '../../web/serve.mjs';

export const chromiumPath = process.env.FF_CHROMIUM || '/usr/bin/chromium';

export const screens = {
  // A phone held sideways: 844 x 390 CSS pixels at three device pixels each, with touch.
  phone: { viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true } },
  desktop: { viewport: { width: 1280, height: 720, deviceScaleFactor: 1 } },
};

// A browser; with userDataDir, on a profile kept in that folder (which a browser started later on it reads).
export async function launch({ userDataDir } = {}) {
  return puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    ...(userDataDir ? { userDataDir } : {}),
    // A command such as a whole level run under the autopilot answers only when it is done.
    protocolTimeout: 900000,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
}

export async function serve(root) {
  const server = makeServer(root);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

// A page on one of the screens, with every console error and uncaught exception kept.
export async function openPage(browser, screen) {
  const page = await browser.newPage();
  await page.emulate({ userAgent: await page.browser().userAgent(), ...screens[screen] });
  const errors = [];
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e.stack || e)));
  return { page, errors };
}

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// The page's icons, drawn by the game's own icon tool from the desktop build (FF_BUILD_DIR, else build/).
export const iconSizes = ['64', '180', '192', '512'];
export function drawIcons(folder) {
  const tool = path.join(process.env.FF_BUILD_DIR || path.join(repo, 'build'), 'tools/app_icon/ff_app_icon');
  execFileSync(tool, [folder, 'org.fossilfares.FossilFares', ...iconSizes]);
}
