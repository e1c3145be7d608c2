// A browser test that hangs fails under its own name within its limit, leaves a picture of the
// screen it showed in the test output folder, and its program and helpers are ended, so the
// file's other tests run and the file ends.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { describe, test } from '../support/watchdog.mjs';

const FIXTURE = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'fixtures', 'hanging.mjs');
// Long enough, on a busy machine, for the walk to reach its hang most times; it fails by name anyway.
const SHORT_LIMIT_MS = 45000;
const RUN_LIMIT_MS = 180000;

function isRunning(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// Runs the fixture as a runner of its own (not as a file inside this runner).
function runFixture(outputFolder) {
  const { NODE_TEST_CONTEXT, ...environment } = process.env;
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, ['--test', '--test-reporter=spec', '--test-force-exit', FIXTURE], {
      env: { ...environment, KELVARO_TEST_LIMIT_MS: String(SHORT_LIMIT_MS), KELVARO_TEST_OUTPUT: outputFolder },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    child.stdout.on('data', (chunk) => {
      output += chunk;
    });
    child.stderr.on('data', (chunk) => {
      output += chunk;
    });
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`the hanging file did not end within ${RUN_LIMIT_MS / 1000} s:\n${output}`));
    }, RUN_LIMIT_MS);
    child.on('exit', (code) => {
      clearTimeout(timer);
      resolve({ code, output });
    });
  });
}

describe('a hanging browser test', () => {
  test('fails by name with a picture of its screen, and the file goes on and ends', async () => {
    const outputFolder = mkdtempSync(path.join(os.tmpdir(), 'kelvaro-e2e-limit-'));
    try {
      const { code, output } = await runFixture(outputFolder);
      assert.notEqual(code, 0, output);
      const named = new RegExp('TIMED OUT: hanging\\.mjs › a walk › that hangs on the Logs tab ran past its limit of '
        + `${SHORT_LIMIT_MS / 1000} s\nscreen: (\\S+\\.png)`).exec(output);
      assert.ok(named, `the overrun is named with its picture:\n${output}`);
      assert.ok(named[1].startsWith(outputFolder) && existsSync(named[1]), `the picture ${named[1]} was kept`);
      assert.match(output, /✖ that hangs on the Logs tab/);
      assert.match(output, /✔ that follows it/);
      const { helper } = JSON.parse(/PIDS (\{.*\})/.exec(output)[1]);
      assert.ok(!isRunning(helper), 'the helper process was ended');
      assert.equal(readdirSync(outputFolder).filter((name) => name.endsWith('.png')).length, 1);
    } finally {
      rmSync(outputFolder, { recursive: true, force: true });
    }
  });
});
