#!/usr/bin/env bash
# Builds a clean copy of the committed tree without ccache and prints the wall and CPU seconds beside
# the goal: 200 s and 1,200 CPU s on 8 cores. Usage: bash bench/clean-build.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
git clone -q . "$copy"
cmake -S "$copy" -B "$copy/build" -G Ninja -DKELVARO_WERROR=ON >/dev/null
times="$copy/times.txt"
CCACHE_DISABLE=1 /usr/bin/time -o "$times" -f '%e %U %S' cmake --build "$copy/build" -j "$jobs" >/dev/null
read -r wall user system <"$times"
cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
echo "clean build with $jobs jobs: ${wall} s wall (goal 200 s on 8 cores), ${cpu} CPU s (goal 1200)"
