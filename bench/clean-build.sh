#!/usr/bin/env bash
# Builds a clean copy of the committed tree without ccache, every source file its own unit, and prints
# the wall and CPU seconds beside the goal of 400 s on 8 jobs, with the machine's load before and after
# (other work on the machine lengthens the wall time). Usage: bash bench/clean-build.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
git clone -q . "$copy"
cmake -S "$copy" -B "$copy/build" -G Ninja -DKELVARO_WERROR=ON >/dev/null
times="$copy/times.txt"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
CCACHE_DISABLE=1 /usr/bin/time -o "$times" -f '%e %U %S' cmake --build "$copy/build" -j "$jobs" >/dev/null
read -r wall user system <"$times"
cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "clean build with $jobs jobs: ${wall} s wall (goal 400 s on 8 jobs), ${cpu} CPU s"
