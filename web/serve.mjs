// Serves the browser build's page (build-web/web) for a browser on this machine, with the headers the page needs:
// cross-origin isolation (COOP/COEP, so the page may share memory between threads), the wasm type, and
// files compressed ahead of time (NAME.br, NAME.gz) when the browser accepts them.
//
//   node web/serve.mjs [--root DIR] [--port N] [--host ADDRESS]
//
// It listens on 127.0.0.1 unless --host names another address (0.0.0.0: every network the machine is on).
// Only regular files inside the root are served; paths that leave it, hidden names and folders are refused.
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

export function parseArgs(argv) {
  const o = { root: path.resolve(here, '..', 'build-web', 'web'), port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i], v = argv[i + 1];
    if (a === '--root' && v) o.root = path.resolve(v), ++i;
    else if (a === '--host' && v) o.host = v, ++i;
    else if (a === '--port' && v && /^\d+$/.test(v) && Number(v) <= 65535) o.port = Number(v), ++i;
    else throw new Error(`serve.mjs: unknown or incomplete option "${a}" (--root DIR, --port N, --host ADDRESS)`);
  }
  return o;
}

// The file under root that a request path names, or null when it names none that may be served.
export async function resolveFile(root, urlPath) {
  let rel;
  try {
    rel = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (rel.includes('\0') || rel.includes('\\')) return null;
  if (rel.endsWith('/')) rel += 'index.html';
  const parts = rel.split('/').filter((p) => p !== '');
  if (parts.some((p) => p === '..' || p.startsWith('.'))) return null;
  const realRoot = await realpath(root);
  const wanted = path.join(realRoot, ...parts);
  let real;
  try {
    real = await realpath(wanted);
  } catch {
    return null;
  }
  if (real !== realRoot && !real.startsWith(realRoot + path.sep)) return null;
  const info = await stat(real);
  return info.isFile() ? { file: real, info } : null;
}

async function precompressed(file, accepted) {
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepted.includes(encoding)) continue;
    try {
      const info = await stat(file + suffix);
      if (info.isFile()) return { file: file + suffix, info, encoding };
    } catch {
      // not made for this file
    }
  }
  return null;
}

export function makeServer(root) {
  return createServer(async (req, res) => {
    const common = {
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin',
      'X-Content-Type-Options': 'nosniff',
    };
    const fail = (code, text) => {
      res.writeHead(code, { ...common, 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return fail(405, 'only GET and HEAD');
    }
    let found;
    try {
      found = await resolveFile(root, new URL(req.url, 'http://x').pathname);
    } catch {
      found = null;
    }
    if (!found) return fail(404, 'not found');
    const accepted = String(req.headers['accept-encoding'] || '')
      .split(',')
      .map((e) => e.trim().split(';')[0]);
    const packed = await precompressed(found.file, accepted);
    const send = packed || found;
    const etag = `"${send.info.size.toString(16)}-${Math.floor(send.info.mtimeMs).toString(16)}${packed ? '-' + packed.encoding : ''}"`;
    const headers = {
      ...common,
      'Content-Type': types[path.extname(found.file).toLowerCase()] || 'application/octet-stream',
      // Every load asks again; an unchanged file costs a 304.
      'Cache-Control': 'no-cache',
      ETag: etag,
      'Last-Modified': new Date(send.info.mtimeMs).toUTCString(),
      Vary: 'Accept-Encoding',
    };
    if (packed) headers['Content-Encoding'] = packed.encoding;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers);
      return res.end();
    }
    headers['Content-Length'] = send.info.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    createReadStream(send.file).on('error', () => res.destroy()).pipe(res);
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
    await stat(path.join(options.root, 'index.html'));
  } catch (e) {
    console.error(e.code === 'ENOENT' ? `serve.mjs: no index.html in ${options.root}: build it first (bash scripts/web.sh)` : e.message);
    process.exit(2);
  }
  const server = makeServer(options.root);
  server.on('error', (e) => {
    console.error(`serve.mjs: cannot listen on ${options.host}:${options.port}: ${e.message}`);
    process.exit(1);
  });
  server.listen(options.port, options.host, () => {
    const { port } = server.address();
    const shown = options.host.includes(':') ? `[${options.host}]` : options.host;
    console.log(`Serving ${options.root} at http://${shown}:${port}/`);
  });
}
