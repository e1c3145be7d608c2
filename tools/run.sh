#!/usr/bin/env bash
# Installs what is missing, builds, and starts kelvaro with the given options.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh >/dev/null
exec ./build/kelvaro "$@"
