// Times the trophy bench (the heaviest trophy chase, 600 frames after a 60-frame warm-up, quality Low at
// 1280 x 720) in the browser page against the desktop build, both pinned to the same two cores, in
// alternating rounds; then the page's load to the menu's first frame, cold (a fresh profile) and warm (a
// reload), and what the page downloads. Prints the figures; asserts nothing.
//   node tests/web/bench.mjs [ROUNDS]      (needs build/ and build-web/)
//   node tests/web/bench.mjs [ROUNDS] --passes   also where the browser's frame goes: WebGL calls per frame,
//                                          what each pass costs (the bench again without that pass's draws)
//                                          and what the browser's software rasteriser costs by itself
// FF_BENCH_DESKTOP (the desktop program) and FF_BENCH_WEB (the page's folder) time other builds, such as
// another clone's, in the same rounds' place; FF_BENCH_CORES the cores (0,1); FF_BENCH_BROWSER_GL the browser's
// rasteriser (mesa or swiftshader, see glFlags below).
import { execFileSync, spawnSync } from 'node:child_process';
import { chmodSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { chromiumPath, serve } from './browser.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = process.argv.slice(2);
const passes = args.includes('--passes');
const rounds = Number(args.find((a) => /^\d+$/.test(a)) || 3);
const cores = process.env.FF_BENCH_CORES || '0,1';
const desktopProgram = process.env.FF_BENCH_DESKTOP || path.join(repo, 'build/app/fossilfares');
const webFolder = process.env.FF_BENCH_WEB || path.join(repo, 'build-web', 'web');
const figures = (line) => {
  const m = /median ([\d.]+) ms p95 ([\d.]+) ms/.exec(line || '');
  if (!m) throw new Error(`no figures in: ${line}`);
  return { median: Number(m[1]), p95: Number(m[2]), line };
};

function desktop() {
  const r = spawnSync('taskset', ['-c', cores, desktopProgram, '--bench', 'trophy', '--quality', 'Low'], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
    encoding: 'utf8',
  });
  return figures(r.stdout.split('\n').find((l) => l.startsWith('bench ')));
}

// Which rasteriser the browser's WebGL runs on: by default the system's GL through ANGLE (on a machine
// without a graphics card, Mesa's software rasteriser, the one the desktop build draws with), so the figures
// compare the browser port with the desktop build rather than one rasteriser with another; with
// FF_BENCH_BROWSER_GL=swiftshader, Chromium's own software renderer, which the browser tests use.
const glChoice = process.env.FF_BENCH_BROWSER_GL || 'mesa';
const glFlags = {
  swiftshader: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  mesa: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
}[glChoice];
if (!glFlags) throw new Error(`FF_BENCH_BROWSER_GL is swiftshader or mesa, not ${glChoice}`);

// Chromium and every process it starts on the same cores.
const wrapper = path.join(mkdtempSync(path.join(tmpdir(), 'ff-bench-')), 'chromium');
writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c ${cores} ${chromiumPath} "$@"\n`);
chmodSync(wrapper, 0o755);
const site = await serve(webFolder);
const launch = () =>
  puppeteer.launch({
    executablePath: wrapper,
    headless: true,
    args: ['--no-sandbox', ...glFlags],
    defaultViewport: { width: 1280, height: 720, deviceScaleFactor: 1 },
  });

// Runs before the page's script: counts the WebGL calls of every frame (a bench frame ends with a read of one
// pixel) and leaves out the draws of the passes named in `without`, told apart by their fragment shaders.
function watchWebGl(without) {
  const P = WebGL2RenderingContext.prototype;
  const passOf = (fs) =>
    fs.includes('uFogParams') ? 'meshes' : fs.includes('uHorizon') ? 'sky' : fs.includes('vDisc') ? 'particles'
      : fs.includes('flat in vec4 vColor') ? 'ui' : 'picture';
  const sources = new Map(), pass = new Map(), calls = {}, perFrame = [];
  let program = null, frame = 0;
  window.fossilfaresWebGl = { calls, perFrame };
  for (const name of Object.getOwnPropertyNames(P)) {
    const f = Object.getOwnPropertyDescriptor(P, name).value;
    if (typeof f !== 'function' || name === 'constructor') continue;
    const draw = /^draw(Arrays|Elements|RangeElements)/.test(name);
    P[name] = function (...a) {
      ++frame;
      calls[name] = (calls[name] || 0) + 1;
      if (name === 'shaderSource') sources.set(a[0], a[1]);
      else if (name === 'attachShader' && /out\s+vec4\s+oColor/.test(sources.get(a[1]) || '')) pass.set(a[0], passOf(sources.get(a[1])));
      else if (name === 'useProgram') program = a[0];
      else if (name === 'readPixels' && a[2] === 1 && a[3] === 1) perFrame.push(frame), (frame = 0);
      if (draw && without.includes(pass.get(program))) return undefined;
      return f.apply(this, a);
    };
  }
}

async function browserBench(without) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    if (without) await page.evaluateOnNewDocument(watchWebGl, without);
    await page.goto(`${site.url}?bench=trophy&quality=Low`);
    await page.waitForFunction(() => (window.fossilfaresBench || []).length > 0, { timeout: 600000, polling: 500 });
    const f = figures((await page.evaluate(() => window.fossilfaresBench))[0]);
    if (without) f.webgl = await page.evaluate(() => window.fossilfaresWebGl);
    return f;
  } finally {
    await browser.close();
  }
}

// What the browser's rasteriser costs by itself at the bench's size, with each frame read back as the bench's
// are: an empty frame, and a 640x360 picture put over the whole 1280x720 canvas as the Low quality's is.
async function rasteriserAlone() {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setContent('<canvas width="1280" height="720"></canvas>');
    return await page.evaluate(() => {
      const gl = document.querySelector('canvas').getContext('webgl2', { antialias: false, alpha: false });
      const shader = (kind, text) => {
        const s = gl.createShader(kind);
        gl.shaderSource(s, '#version 300 es\nprecision highp float;\n' + text);
        gl.compileShader(s);
        return s;
      };
      const program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER, 'out vec2 uv; void main() { int i = gl_VertexID; vec2 c = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0); uv = c; gl_Position = vec4(c * 2.0 - 1.0, 0.0, 1.0); }'));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER, 'in vec2 uv; uniform sampler2D t; out vec4 o; void main() { o = texture(t, uv); }'));
      gl.linkProgram(program);
      gl.bindVertexArray(gl.createVertexArray());
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 640, 360, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(640 * 360 * 4).fill(90));
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      const pixel = new Uint8Array(4);
      const time = (draw) => {
        const ms = [];
        for (let i = 0; i < 260; ++i) {
          const t0 = performance.now();
          draw();
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
          if (i >= 60) ms.push(performance.now() - t0);
        }
        ms.sort((a, b) => a - b);
        return ms[ms.length >> 1].toFixed(2);
      };
      const empty = time(() => gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT));
      gl.useProgram(program);
      const copy = time(() => gl.drawArrays(gl.TRIANGLES, 0, 6));
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      const renderer = gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
      return `the browser's rasteriser by itself (${renderer}): an empty frame ${empty} ms, a 640x360 picture over the 1280x720 canvas ${copy} ms (medians of 200 frames)`;
    });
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
console.log(`trophy bench on cores ${cores}, middle of ${rounds} rounds: desktop median ${dm} ms p95 ${dp} ms; browser (WebGL on ${glChoice}) median ${wm} ms p95 ${wp} ms; ratio ${(wm / dm).toFixed(2)}x median, ${(wp / dp).toFixed(2)}x p95`);
if (passes) {
  // The measured frames are the last 600 of those that ended with a read back.
  const all = await browserBench([]);
  const frames = all.webgl.perFrame.slice(-600);
  const byName = Object.entries(all.webgl.calls).sort((a, b) => b[1] - a[1]).slice(0, 12);
  console.log(`browser WebGL calls per frame: median ${mid(frames)} (the most called, per frame over the whole run: ${byName.map(([n, c]) => `${n} ${(c / all.webgl.perFrame.length).toFixed(1)}`).join(', ')})`);
  console.log(`browser with every pass: median ${all.median} ms p95 ${all.p95} ms`);
  for (const pass of ['meshes', 'sky', 'particles', 'picture', 'ui']) {
    const f = await browserBench([pass]);
    console.log(`browser without the ${pass === 'picture' ? 'picture put on the window' : pass}: median ${f.median} ms p95 ${f.p95} ms (the pass costs ${(all.median - f.median).toFixed(2)} ms of the median)`);
  }
  console.log(await rasteriserAlone());
}
const load = await loadTimes();
console.log(`page load to the menu's first frame: cold ${load.cold.toFixed(2)} s, warm ${load.warm.toFixed(2)} s`);
console.log(execFileSync(process.execPath, [path.join(repo, 'web/precompress.mjs'), webFolder], { encoding: 'utf8' }).split('\n').filter((l) => l.startsWith('game download') || l.startsWith('everything')).join('\n'));
await site.close();
