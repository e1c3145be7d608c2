// Runs the browser tests with Node's test runner. Exits 77 (CTest's skip) when Chromium or the
// npm packages are missing, so that a machine without them skips instead of failing.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromiumPath, kelvaroPath } from './support/environment.mjs';

const SKIP = 77;
const here = path.dirname(fileURLToPath(import.meta.url));

function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(SKIP);
}

if (!existsSync(chromiumPath())) {
  skip(`no Chromium at ${chromiumPath()} (tools/install-deps.sh installs it)`);
}
try {
  createRequire(import.meta.url).resolve('playwright-core');
} catch (missing) {
  skip('tests/e2e/node_modules is missing (run: npm ci --prefix tests/e2e)');
}
if (!existsSync(kelvaroPath())) {
  console.error(`No kelvaro executable at ${kelvaroPath()}; set KELVARO_EXECUTABLE.`);
  process.exit(1);
}

const testDirectory = path.join(here, 'tests');
const files = readdirSync(testDirectory)
  .filter((name) => name.endsWith('.test.mjs'))
  .sort()
  .map((name) => path.join(testDirectory, name));
// Each file runs its own program and Chromium, as many at once as the runner's default allows.
// Every test has its own limit (support/watchdog.mjs; the runner's --test-timeout would limit
// whole files), and a file whose tests have ended exits even if something it started still holds
// its process.
const result = spawnSync(process.execPath, ['--test', '--test-reporter=spec', '--test-force-exit', ...files], {
  stdio: 'inherit',
});
process.exit(result.status === null ? 1 : result.status);
