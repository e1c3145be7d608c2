#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
# The browser tests' npm packages, installed again only when the lock file changed.
if command -v npm >/dev/null 2>&1 &&
  [ ! tests/e2e/node_modules/.package-lock.json -nt tests/e2e/package-lock.json ]; then
  npm ci --prefix tests/e2e --no-audit --no-fund --loglevel=error >/dev/null
fi
ctest --test-dir build --output-on-failure -j "$(nproc)"
