#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info, warnings as errors), with Ninja and
# ccache where they are installed.
set -euo pipefail
cd "$(dirname "$0")/.."
options=(-DKELVARO_WERROR=ON)
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null 2>&1; then
  options+=(-G Ninja)
fi
if command -v ccache >/dev/null 2>&1; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build "${options[@]}" >/dev/null
cmake --build build -j "$(nproc)"
