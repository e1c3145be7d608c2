// Where the browser tests find Chromium and the kelvaro executable.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

export function chromiumPath() {
  return process.env.KELVARO_CHROMIUM || '/usr/bin/chromium-headless-shell';
}

export function kelvaroPath() {
  return process.env.KELVARO_EXECUTABLE || path.join(repository, 'build', 'kelvaro');
}
