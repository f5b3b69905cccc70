#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Run from anywhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
cmake -S "$root" -B "$root/out/play" -DCMAKE_BUILD_TYPE=Release -DGLIMMERWELL_TESTS=OFF >/dev/null
cmake --build "$root/out/play" --target glimmerwell -j "$(nproc)" >/dev/null
# The launcher starts it from the checkout, where it finds assets/, and
# silently on a machine without any sound output.
GLIMMERWELL_GAME="$root/out/play/glimmerwell" GLIMMERWELL_DATA="$root" exec "$root/tools/launcher.sh"
