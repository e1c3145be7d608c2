// Where the browser tests find Chromium and the kelvaro executable.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// Each browser test's time limit, well inside the suite's (tests/CMakeLists.txt); the test of the
// limit itself sets a short one.
export const TEST_LIMIT_MS = Number(process.env.KELVARO_TEST_LIMIT_MS) || 300000;

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

export function chromiumPath() {
  return process.env.KELVARO_CHROMIUM || '/usr/bin/chromium-headless-shell';
}

export function kelvaroPath() {
  return process.env.KELVARO_EXECUTABLE || path.join(repository, 'build', 'kelvaro');
}

// Where failing tests leave pictures of their screens: the build's test output folder.
export function testOutputFolder() {
  return process.env.KELVARO_TEST_OUTPUT || path.join(repository, 'build', 'Testing', 'e2e');
}
