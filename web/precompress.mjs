// Compresses the page's files ahead of time (NAME.br and NAME.gz beside each), so the server sends what a
// phone's browser accepts without compressing on every request, and prints what a phone downloads: each file
// the page loads at its smallest encoding, and the total.
//
//   node web/precompress.mjs [DIR]      (default: build-web)
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const compressible = new Set(['.wasm', '.js', '.data', '.html', '.css', '.json', '.webmanifest', '.svg']);

export function precompress(dir) {
  const rows = [];
  const walk = (d) => {
    for (const name of readdirSync(d).sort()) {
      const file = path.join(d, name);
      const info = statSync(file);
      if (info.isDirectory()) walk(file);
      else if (info.isFile() && !name.endsWith('.br') && !name.endsWith('.gz')) {
        const bytes = readFileSync(file);
        let sent = bytes.length, encoding = 'none';
        if (compressible.has(path.extname(name).toLowerCase())) {
          const br = brotliCompressSync(bytes, {
            params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
          });
          const gz = gzipSync(bytes, { level: 9 });
          writeFileSync(file + '.br', br);
          writeFileSync(file + '.gz', gz);
          sent = br.length, encoding = 'br';
        }
        rows.push({ file: path.relative(dir, file), size: bytes.length, sent, encoding });
      }
    }
  };
  walk(dir);
  return rows;
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) {
  const dir = path.resolve(process.argv[2] || 'build-web');
  const rows = precompress(dir);
  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  for (const r of rows) console.log(`${r.file.padEnd(56)} ${mb(r.size).padStart(9)}  sent ${mb(r.sent).padStart(9)} (${r.encoding})`);
  const sum = (list) => list.reduce((s, r) => s + r.sent, 0);
  const game = rows.filter((r) => /\.(wasm|js|data)$/.test(r.file));
  console.log(`game download (wasm, script, data, as sent with brotli): ${mb(sum(game))} in ${game.length} files`);
  console.log(`everything in ${path.basename(dir)}: ${mb(sum(rows))} in ${rows.length} files`);
}
