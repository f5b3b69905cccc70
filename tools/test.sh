#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit tests,
# GL tests on SDL's offscreen driver, and the whole game under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
jobs=$(nproc)
cmake -S "$root" -B "$root/out/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/out/test" -j "$jobs"
ctest --test-dir "$root/out/test" --output-on-failure -j "$jobs"
