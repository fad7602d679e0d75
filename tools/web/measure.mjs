// Measures the browser build in headless Chromium: what a phone downloads (compressed), page load to the
// menu's first frame (cold: a fresh profile; warm: a reload once the first visit kept its pictures), that the level autopilot completes level 1, and
// optionally a screenshot of a given frame, compared with the desktop build's of the same frame.
//   node tools/web/measure.mjs [--loads N] [--screenshot FILE] [--commands "load Menu;frames 60"]
//                              [--game-args "--seed 1 --no-ads"] [--desktop build/app/fossilfares]
//                              [--page build-web/web] [--no-level]
// The two pictures agree when their root-mean-square difference is at most 5% of full scale and at most 1% of
// the pixels differ by more than 10% (the two software rasterisers place edges and blend slightly apart).
// Exits 1 when the autopilot does not complete the level or the pictures disagree.
// Run by `bash scripts/web.sh measure`, which provides puppeteer-core; the page is served from build-web/web.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
// puppeteer-core from the folder scripts/web.sh installed it in, else from the usual places.
const puppeteer = createRequire(path.join(process.env.FF_WEB_NODE_MODULES || here, 'x'))('puppeteer-core');
const repo = path.resolve(here, '..', '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
// Another build's page (an older one, to compare with) in place of build-web/web.
const pageDir = path.resolve(option('--page', path.join(repo, 'build-web', 'web')));
const loads = Number(option('--loads', '3'));
const shotFile = option('--screenshot', '');
const shotCommands = option('--commands', 'load Menu;frames 60').split(';');
// Options for the game in the screenshot's page, as on the desktop's command line.
const shotArgs = option('--game-args', '--seed 1 --no-ads').split(' ').filter(Boolean);
const desktop = option('--desktop', '');
// Only the page loads (no level played), to compare loads of two builds in the same minutes.
const level = !args.includes('--no-level');
const chromiumFlags = ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

function sizes() {
  let total = 0;
  const lines = [];
  for (const name of fs.readdirSync(pageDir).sort()) {
    if (!fs.statSync(path.join(pageDir, name)).isFile()) continue;
    const bytes = fs.readFileSync(path.join(pageDir, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    const br = zlib.brotliCompressSync(bytes).length;
    total += gz;
    lines.push(`  ${name}: ${(bytes.length / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB, brotli ${(br / 1e6).toFixed(2)} MB`);
  }
  console.log(`download, compressed with gzip -9: ${(total / 1e6).toFixed(2)} MB in all`);
  for (const l of lines) console.log(l);
}

function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'web', 'serve.mjs'), '--port', '0', '--root', pageDir]);
    child.stdout.on('data', (d) => {
      const m = /http:\/\/[^\s]+/.exec(String(d));
      if (m) resolve({ child, url: m[0] });
    });
    child.on('exit', (code) => reject(new Error('server ended with ' + code)));
  });
}

// Milliseconds from the start of navigation until the game answers that the menu is up and has drawn a frame.
async function loadToMenu(page, url, reload) {
  const errors = [];
  const onError = (e) => errors.push(String(e));
  page.on('pageerror', onError);
  if (reload) await page.reload({ waitUntil: 'domcontentloaded' });
  else await page.goto(url, { waitUntil: 'domcontentloaded' });
  const ms = await page.evaluate(async () => {
    for (;;) {
      if (window.fossilfares && window.fossilfares.command) {
        const r = await window.fossilfares.command('scene');
        if (r.ok && r.value.name === 'Menu') {
          const f = await window.fossilfares.command('frames 0');
          if (f.ok && f.value > 0) return performance.now();
        }
      }
      await new Promise((r) => setTimeout(r, 10));
    }
  });
  page.off('pageerror', onError);
  return { ms, errors };
}

// A second visit comes after the first one painted its pictures and kept them: waits until the page has told
// of no picture made and kept for three seconds (at most a minute), and a second more for the copy to the
// browser's storage.
async function paintingKept(page) {
  await page.evaluate(async () => {
    const end = performance.now() + 60000;
    let quiet = performance.now();
    while (performance.now() < end && performance.now() - quiet < 3000) {
      const r = await window.fossilfares.command('log');
      if (r.ok && r.value.some((l) => l.includes('BakeCache: made'))) quiet = performance.now();
      await new Promise((res) => setTimeout(res, 250));
    }
  });
  await new Promise((r) => setTimeout(r, 1000));
}

// The desktop build's picture of the same frame, and how far the browser's is from it.
function compareWithDesktop(browserShot) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'ff-desktop-'));
  const desktopShot = browserShot.replace(/\.png$/, '') + '-desktop.png';
  const input = [...shotCommands, 'screenshot ' + desktopShot, 'quit', ''].join('\n');
  const run = spawnSync(desktop, ['--automation', '--data-dir', data, '--window', '1280x720', ...shotArgs], {
    input, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8' });
  fs.rmSync(data, { recursive: true, force: true });
  if (run.status !== 0 || !fs.existsSync(desktopShot)) {
    console.log(`the desktop build gave no screenshot: ${run.stderr}`);
    return false;
  }
  const metric = (...a) => spawnSync('compare', [...a, desktopShot, browserShot, 'null:'], { encoding: 'utf8' }).stderr;
  const rmse = Number(/\(([0-9.e-]+)\)/.exec(metric('-metric', 'RMSE'))[1]);
  const off = Number(metric('-metric', 'AE', '-fuzz', '10%').trim());
  const share = off / (1280 * 720);
  const ok = rmse <= 0.05 && share <= 0.01;
  console.log(`desktop ${desktopShot} and browser ${browserShot}: RMSE ${(rmse * 100).toFixed(2)}% of full scale, ` +
    `${off} pixels (${(share * 100).toFixed(2)}%) off by more than 10%: ${ok ? 'agree' : 'DISAGREE'} ` +
    '(tolerance 5% and 1%)');
  return ok;
}

let failed = false;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

sizes();
const { child, url } = await serve();
const cold = [], warm = [];
let browser;
try {
  for (let i = 0; i < loads; ++i) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ff-chromium-'));
    browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', args: chromiumFlags, userDataDir: profile });
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const consoleErrors = [];
    page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
    const c = await loadToMenu(page, url, false);
    cold.push(c.ms);
    await paintingKept(page);
    const w = await loadToMenu(page, url, true);
    warm.push(w.ms);
    if (i === 0) {
      if (shotFile) {
        await loadToMenu(page, url + '?' + shotArgs.map((a) => 'arg=' + encodeURIComponent(a)).join('&'), false);
        for (const line of shotCommands) {
          const r = await page.evaluate((l) => window.fossilfares.command(l), line);
          if (!r.ok) throw new Error(`${line}: ${r.error}`);
        }
        const r = await page.evaluate(() => window.fossilfares.command('screenshot /tmp/shot.png'));
        if (!r.ok) throw new Error('screenshot: ' + r.error);
        const png = await page.evaluate(() => Array.from(window.fossilfares.module.FS.readFile('/tmp/shot.png')));
        fs.writeFileSync(shotFile, Buffer.from(png));
        console.log(`screenshot after "${shotCommands.join(';')}" written to ${shotFile}`);
        if (desktop && !compareWithDesktop(shotFile)) failed = true;
      }
      if (level) {
        const started = Date.now();
        const r = await page.evaluate(() => window.fossilfares.command('autopilot 1'));
        console.log(`autopilot 1: ${JSON.stringify(r)} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
        if (!r.ok || !r.value.length || r.value[0].result !== 'complete') failed = true;
      }
      const errs = [...c.errors, ...w.errors, ...consoleErrors];
      console.log(errs.length ? `page errors: ${errs.join(' | ')}` : 'no error in the page');
    }
    await browser.close();
    browser = null;
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const fmt = (v) => v.map((x) => x.toFixed(0)).join(', ');
  console.log(`page load to the menu's first frame, cold: median ${median(cold).toFixed(0)} ms (${fmt(cold)})`);
  console.log(`page load to the menu's first frame, warm: median ${median(warm).toFixed(0)} ms (${fmt(warm)})`);
} finally {
  if (browser) await browser.close();
  child.kill();
}
process.exit(failed ? 1 : 0);
