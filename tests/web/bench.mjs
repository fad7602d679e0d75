// Times the trophy bench (the heaviest trophy chase, 600 frames after a 60-frame warm-up, quality Low at
// 1280 x 720) in the browser page against the desktop build, both pinned to the same two cores, in
// alternating rounds; then the page's load to the menu's first frame, cold (a fresh profile) and warm (a
// reload), and what the page downloads. Prints the figures; asserts nothing.
//   node tests/web/bench.mjs [ROUNDS]      (needs build/ and build-web/)
import { execFileSync, spawnSync } from 'node:child_process';
import { chmodSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { chromiumPath, serve } from './browser.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const rounds = Number(process.argv[2] || 3);
const cores = process.env.FF_BENCH_CORES || '0,1';
const figures = (line) => {
  const m = /median ([\d.]+) ms p95 ([\d.]+) ms/.exec(line || '');
  if (!m) throw new Error(`no figures in: ${line}`);
  return { median: Number(m[1]), p95: Number(m[2]), line };
};

function desktop() {
  const r = spawnSync('taskset', ['-c', cores, path.join(repo, 'build/app/fossilfares'), '--bench', 'trophy', '--quality', 'Low'], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
    encoding: 'utf8',
  });
  return figures(r.stdout.split('\n').find((l) => l.startsWith('bench ')));
}

// Chromium and every process it starts on the same cores.
const wrapper = path.join(mkdtempSync(path.join(tmpdir(), 'ff-bench-')), 'chromium');
writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c ${cores} ${chromiumPath} "$@"\n`);
chmodSync(wrapper, 0o755);
const site = await serve(path.join(repo, 'build-web', 'web'));
const launch = () =>
  puppeteer.launch({
    executablePath: wrapper,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    defaultViewport: { width: 1280, height: 720, deviceScaleFactor: 1 },
  });

async function browserBench() {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(`${site.url}?bench=trophy&quality=Low`);
    await page.waitForFunction(() => (window.fossilfaresBench || []).length > 0, { timeout: 600000, polling: 500 });
    return figures((await page.evaluate(() => window.fossilfaresBench))[0]);
  } finally {
    await browser.close();
  }
}

async function loadTimes() {
  const browser = await launch();
  try {
    const page = await (await browser.createBrowserContext()).newPage();
    const time = async (go) => {
      const t0 = Date.now();
      await go();
      await page.waitForFunction(
        async () => {
          if (typeof window.fossilfares?.command !== 'function') return false;
          const r = await window.fossilfares.command('scene');
          const v = typeof r === 'string' ? JSON.parse(r) : r;
          return v.ok && v.value.name === 'Menu';
        },
        { timeout: 300000, polling: 50 },
      );
      // The menu's first frame is on screen once the next animation frame has been drawn.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      return (Date.now() - t0) / 1000;
    };
    const cold = await time(() => page.goto(site.url));
    const warm = await time(() => page.reload());
    return { cold, warm };
  } finally {
    await browser.close();
  }
}

const desk = [], web = [];
for (let i = 0; i < rounds; ++i) {
  desk.push(desktop());
  web.push(await browserBench());
  console.log(`round ${i + 1}: desktop median ${desk.at(-1).median} p95 ${desk.at(-1).p95} ms | browser median ${web.at(-1).median} p95 ${web.at(-1).p95} ms`);
}
const mid = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const dm = mid(desk.map((f) => f.median)), dp = mid(desk.map((f) => f.p95));
const wm = mid(web.map((f) => f.median)), wp = mid(web.map((f) => f.p95));
console.log(`trophy bench on cores ${cores}, middle of ${rounds} rounds: desktop median ${dm} ms p95 ${dp} ms; browser median ${wm} ms p95 ${wp} ms; ratio ${(wm / dm).toFixed(2)}x median, ${(wp / dp).toFixed(2)}x p95`);
const load = await loadTimes();
console.log(`page load to the menu's first frame: cold ${load.cold.toFixed(2)} s, warm ${load.warm.toFixed(2)} s`);
console.log(execFileSync(process.execPath, [path.join(repo, 'web/precompress.mjs'), path.join(repo, 'build-web', 'web')], { encoding: 'utf8' }).split('\n').filter((l) => l.startsWith('game download') || l.startsWith('everything')).join('\n'));
await site.close();
