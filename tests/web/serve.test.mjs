// The page's server: what it sends for each kind of request, and what it refuses to send.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync, brotliCompressSync } from 'node:zlib';
import { makeServer, parseArgs } from '../../web/serve.mjs';

// A build folder with a page, a precompressed wasm and script, and things that must stay out of reach.
function makeRoot() {
  const top = mkdtempSync(path.join(tmpdir(), 'ff-serve-'));
  const root = path.join(top, 'build-web');
  mkdirSync(path.join(root, 'sub'), { recursive: true });
  writeFileSync(path.join(root, 'index.html'), '<!doctype html>page');
  writeFileSync(path.join(root, 'game.wasm'), 'WASM');
  writeFileSync(path.join(root, 'game.wasm.br'), brotliCompressSync('WASM'));
  writeFileSync(path.join(root, 'game.js'), 'script');
  writeFileSync(path.join(root, 'game.js.gz'), gzipSync('script'));
  writeFileSync(path.join(root, 'manifest.webmanifest'), '{}');
  writeFileSync(path.join(root, '.hidden'), 'no');
  writeFileSync(path.join(top, 'secret.txt'), 'outside');
  symlinkSync(path.join(top, 'secret.txt'), path.join(root, 'link.txt'));
  return { top, root };
}

async function withServer(fn) {
  const { top, root } = makeRoot();
  const server = makeServer(root);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}`;
  try {
    await fn(base);
  } finally {
    server.close();
    rmSync(top, { recursive: true, force: true });
  }
}

// fetch would undo the compression; the raw bytes and headers are what a browser receives.
function get(base, urlPath, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request(base + urlPath, { method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('files are sent with their type, the isolation headers and a precompressed body when accepted', async () => {
  await withServer(async (base) => {
    const cases = [
      { path: '/', accept: '', type: 'text/html; charset=utf-8', encoding: undefined, body: '<!doctype html>page' },
      { path: '/game.wasm', accept: 'gzip, deflate, br', type: 'application/wasm', encoding: 'br',
        body: brotliCompressSync('WASM') },
      { path: '/game.wasm', accept: 'gzip', type: 'application/wasm', encoding: undefined, body: 'WASM' },
      { path: '/game.js?v=2', accept: 'gzip;q=1.0', type: 'text/javascript; charset=utf-8', encoding: 'gzip',
        body: gzipSync('script') },
      { path: '/manifest.webmanifest', accept: 'br', type: 'application/manifest+json', encoding: undefined,
        body: '{}' },
    ];
    for (const c of cases) {
      const r = await get(base, c.path, { 'accept-encoding': c.accept });
      assert.equal(r.status, 200, c.path);
      assert.equal(r.headers['content-type'], c.type, c.path);
      assert.equal(r.headers['content-encoding'], c.encoding, `${c.path} with "${c.accept}"`);
      assert.equal(r.headers['cross-origin-opener-policy'], 'same-origin');
      assert.equal(r.headers['cross-origin-embedder-policy'], 'require-corp');
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.deepEqual(r.body, Buffer.from(c.body), c.path);
    }
  });
});

test('an unchanged file costs a 304 on the next load, and HEAD sends no body', async () => {
  await withServer(async (base) => {
    const first = await get(base, '/game.wasm', { 'accept-encoding': 'br' });
    const again = await get(base, '/game.wasm', { 'accept-encoding': 'br', 'if-none-match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    // The plain file has another tag than the compressed one.
    const plain = await get(base, '/game.wasm', { 'if-none-match': first.headers.etag });
    assert.equal(plain.status, 200);
    const head = await get(base, '/index.html', {}, 'HEAD');
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
  });
});

test('nothing outside the build folder, hidden, a folder or badly written is sent', async () => {
  await withServer(async (base) => {
    for (const p of ['/%2e%2e/secret.txt', '/sub/..%2f..%2fsecret.txt', '/link.txt', '/.hidden', '/sub',
                     '/sub/', '/%zz', '/missing.js', '/game.wasm%00.txt', '/sub%5c..%5cindex.html']) {
      const r = await get(base, p);
      assert.equal(r.status, 404, p);
      assert.ok(!r.body.toString().includes('outside'), p);
    }
    const post = await get(base, '/', {}, 'POST');
    assert.equal(post.status, 405);
    assert.equal(post.headers.allow, 'GET, HEAD');
  });
});

test('the command line takes a root, a port and a host, and nothing else', () => {
  const o = parseArgs(['--port', '0', '--host', '0.0.0.0', '--root', '/tmp/x']);
  assert.deepEqual([o.port, o.host, o.root], [0, '0.0.0.0', '/tmp/x']);
  assert.equal(parseArgs([]).host, '127.0.0.1');
  for (const bad of [['--port', 'http'], ['--port', '70000'], ['--port'], ['--open']])
    assert.throws(() => parseArgs(bad), /serve\.mjs/, bad.join(' '));
});
