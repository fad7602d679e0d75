// The browser tests: the page's server, the page on a phone (with a stand-in for the game), and the game
// itself from build-web/ (bash scripts/web.sh builds it). Installs the pinned npm packages when they are
// missing, then runs every file with node's test runner, one at a time (each starts a browser).
//   node tests/web/run.mjs [FILE.test.mjs ...]
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
if (!existsSync(path.join(here, 'node_modules', 'puppeteer-core'))) {
  const npm = spawnSync('npm', ['ci', '--no-audit', '--no-fund'], { cwd: here, stdio: 'inherit' });
  if (npm.status !== 0) process.exit(npm.status || 1);
}
const files = process.argv.length > 2 ? process.argv.slice(2) : ['serve.test.mjs', 'page.test.mjs', 'game.test.mjs'];
const run = spawnSync(process.execPath, ['--test', '--test-concurrency=1', ...files.map((f) => path.resolve(here, f))], {
  cwd: here,
  stdio: 'inherit',
});
process.exit(run.status ?? 1);
