#!/usr/bin/env bash
# Compiles a fixed sample of units (13 of the libraries and programs, 7 of the tests, and the two
# precompiled headers) of the committed tree without ccache and prints their CPU seconds, so that a
# build flag or compiler can be compared in minutes rather than by a clean build. CPU seconds, not
# wall time: other work on the machine lengthens the wall time far more. Compare variants measured
# at the same time, as a loaded machine also raises the CPU seconds.
# Usage: bash bench/sample-build.sh [cmake options], e.g. -DCMAKE_CXX_COMPILER=clang++
set -euo pipefail
cd "$(dirname "$0")/.."
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
git clone -q . "$copy"
cmake -S "$copy" -B "$copy/build" -G Ninja -DKELVARO_WERROR=ON "$@" >/dev/null
cd "$copy/build"
objects=$(python3 - <<'EOF'
import json, re
units = sorted(re.search(r" -o (\S+)", entry["command"]).group(1)
               for entry in json.load(open("compile_commands.json")))
units = [unit for unit in units if "cmake_pch" not in unit and "precompiled.cpp" not in unit]
libraries = [unit for unit in units if not unit.startswith(("tests/", "bench/"))]
tests = [unit for unit in units if unit.startswith("tests/")]
print(" ".join(libraries[::len(libraries) // 13][:13] + tests[::len(tests) // 7][:7]))
EOF
)
headers=$(ninja -t targets all | grep -oE '^[^:]*(kelvaro_pch|kelvaro_test_pch)[^:]*cmake_pch\.hxx\.[gp]ch' | sort -u)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
CCACHE_DISABLE=1 /usr/bin/time -o header.times -f '%U %S' ninja -j 2 $headers >/dev/null
CCACHE_DISABLE=1 /usr/bin/time -o unit.times -f '%U %S' ninja -j 4 $objects >/dev/null
cpu() { awk '{ print $1 + $2 }' "$1"; }
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "sample: $(cpu unit.times) CPU s in 20 units, $(cpu header.times) CPU s in the precompiled headers"
