#!/usr/bin/env bash
# Instructions per moving level frame, counted by callgrind, for the game's
# drawing, the straightforward drawing and the clear alone (bench/frame/level_frame.cpp).
# Instruction counts do not depend on what else the machine is doing, unlike
# CPU time on a shared machine. Mesa runs with one thread (LP_NUM_THREADS=0)
# so that its work is counted in full; SDL draws off screen (no swap).
# Usage: bench/instructions_levels.sh [build dir] [source dir] [frames, default 10]
#   the build dir must hold the level_frame target; needs valgrind.
set -euo pipefail

source_dir=$(realpath "${2:-$(dirname "$0")/..}")
build_dir=$(realpath "${1:-$source_dir/out/test}")
frames=${3:-10}
bench="$build_dir/level_frame"
[ -x "$bench" ] || { echo "build level_frame in $build_dir first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }

work=$(mktemp -d /tmp/glimmerwell-instructions.XXXXXX)
trap 'rm -rf "$work"' EXIT

for mode in floor straightforward game; do
  (cd "$source_dir" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
    valgrind --tool=callgrind --callgrind-out-file="$work/$mode.%p" "$bench" "$mode" "$frames" \
    >"$work/$mode.out" 2>"$work/$mode.err") || { cat "$work/$mode.err" >&2; exit 1; }
  # The dump made at the end of the measured frames (the first file ending in .1).
  dump=$(ls "$work/$mode".*.1 | head -n 1)
  awk -v mode="$mode" -v n="$frames" '/^(summary|totals):/ {
    printf "%s: %.1f M instructions a frame\n", mode, $2 / n / 1e6; exit }' "$dump"
done
