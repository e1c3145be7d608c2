#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info, warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DKELVARO_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)"
