// Measures the browser build in headless Chromium: what a phone downloads (compressed), page load to the
// menu's first frame (cold: a fresh profile; warm: a reload), that the level autopilot completes level 1, and
// optionally a screenshot of a given frame for comparing with the desktop's.
//   node tools/web/measure.mjs [--loads N] [--screenshot FILE] [--commands "load Menu;frames 60"]
// Run by `bash scripts/web.sh measure`, which provides puppeteer-core; the page is served from build-web/web.
import { spawn } from 'node:child_process';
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
const pageDir = path.join(repo, 'build-web', 'web');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const loads = Number(option('--loads', '3'));
const shotFile = option('--screenshot', '');
const shotCommands = option('--commands', 'load Menu;frames 60').split(';');
const chromiumFlags = ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

function sizes() {
  let total = 0;
  const lines = [];
  for (const name of fs.readdirSync(pageDir).sort()) {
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
    const w = await loadToMenu(page, url, true);
    warm.push(w.ms);
    if (i === 0) {
      if (shotFile) {
        for (const line of shotCommands) {
          const r = await page.evaluate((l) => window.fossilfares.command(l), line);
          if (!r.ok) throw new Error(`${line}: ${r.error}`);
        }
        const r = await page.evaluate(() => window.fossilfares.command('screenshot /tmp/shot.png'));
        if (!r.ok) throw new Error('screenshot: ' + r.error);
        const png = await page.evaluate(() => Array.from(window.fossilfares.module.FS.readFile('/tmp/shot.png')));
        fs.writeFileSync(shotFile, Buffer.from(png));
        console.log(`screenshot after "${shotCommands.join(';')}" written to ${shotFile}`);
      }
      const started = Date.now();
      const r = await page.evaluate(() => window.fossilfares.command('autopilot 1'));
      console.log(`autopilot 1: ${JSON.stringify(r)} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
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
