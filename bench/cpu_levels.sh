#!/usr/bin/env bash
# The levels phase under Xvfb, side by side with the floor (bench/floor/floor_loop:
# an SDL2 + OpenGL window cleared and swapped at 60 frames a second and nothing
# else) and the fill loop (the same with one flat quad over the whole window
# every frame, its colour changing each frame), all measured in this run: the
# floor and the fill before and after the play.
# The play is bench/play/play_bench, the real game driven by a script: Enter
# through the title and the intro, the first levels played by their replays
# with a zoom after each, then standing still on the next level. It reports
# CPU per second while running, playing, zooming and standing, the switch from
# the intro to level 1, pacing and peak memory; this script adds the ratios to
# the floor and to the fill. Prints the figures; exits 1 only if something
# could not be measured.
# Usage: bench/cpu_levels.sh [build dir] [source dir] [levels to play, default 3]
#   the build dir must hold the play_bench and floor_loop targets.
set -euo pipefail

source_dir=$(realpath "${2:-$(dirname "$0")/..}")
build_dir=$(realpath "${1:-$source_dir/out/test}")
levels=${3:-3}
play="$build_dir/play_bench"
floor="$build_dir/floor_loop"
[ -x "$play" ] && [ -x "$floor" ] || { echo "build play_bench and floor_loop in $build_dir first" >&2; exit 1; }

WARM_UP=2   # seconds before measuring the floor
MEASURE=10  # seconds the floor is measured, each time
STAND=10    # seconds the play stands still at its end

source "$(dirname "$0")/lib.sh"

# The floor's CPU seconds per second over MEASURE seconds; with "fill", the fill loop's.
measure_floor() {
  "$floor" "$@" >/dev/null 2>&1 &
  pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --name '^Glimmerwell floor$' | head -n 1)
  sleep "$WARM_UP"
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$MEASURE"
  after=$(cpu_ticks "$pid")
  awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" >"$work/floor_hwm"
  xdotool key --window "$window" Escape
  wait "$pid" || true
  pid=""
  cpu_per_second "$before" "$after" "$MEASURE"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
floor_before=$(measure_floor)
fill_before=$(measure_floor fill)
(cd "$source_dir" && exec "$play" "$levels" "$STAND") >"$work/play" 2>&1 || {
  cat "$work/play" >&2
  exit 1
}
floor_after=$(measure_floor)
fill_after=$(measure_floor fill)
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
floor=$(awk -v a="$floor_before" -v b="$floor_after" 'BEGIN { printf "%.4f", (a + b) / 2 }')
fill=$(awk -v a="$fill_before" -v b="$fill_after" 'BEGIN { printf "%.4f", (a + b) / 2 }')
echo "floor: $floor s/s (before the play $floor_before, after it $floor_after); peak memory (VmHWM) $(cat "$work/floor_hwm") KiB"
echo "fill: $fill s/s (before the play $fill_before, after it $fill_after)"
cat "$work/play"
# Each "cpu <what>: <s/s at full rate> ... measured <s/s>" line as ratios to the floor.
awk -v f="$floor" -v fill="$fill" '/^cpu / {
  what = $2; sub(":", "", what)
  for (i = 1; i <= NF; ++i) if ($i == "measured") measured = $(i + 1)
  printf "ratio to the floor, %s: %.1f at 120 updates and 60 frames a second, %.1f as measured\n",
         what, $3 / f, measured / f
  printf "ratio to the fill, %s: %.2f at 120 updates and 60 frames a second, %.2f as measured\n",
         what, $3 / fill, measured / fill
}' "$work/play"
