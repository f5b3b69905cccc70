#!/usr/bin/env bash
# Whole-process CPU time of the title screen under Xvfb, side by side with the
# floor (bench/floor/floor_loop: an SDL2 + OpenGL window cleared and swapped at
# 60 frames a second and nothing else), and the time from process start to the
# game's first frame on screen (bench/first_frame: the game's main() with an
# observer that notes it), the floor's and the game's starts alternated, so
# that both meet the same moments of a busy machine. The floor that also fills
# its window with one quad (floor_loop fill) and the one that draws one
# textured quad (floor_loop texture: an 800 x 800 image made in memory, drawn
# as the game draws its images) are timed beside them: unlike the cleared one
# they have llvmpipe build code for a draw, as any first frame that draws
# must; the textured one is the floor for a first frame that shows a
# full-window image. Also the peak memory (VmHWM) of the title and of the
# floor. Prints the figures and the load; exits 1 only if something could not
# be measured.
# Usage: bench/cpu_title.sh [build dir] [source dir] [another first_frame [its source dir]]
#   the build dir must hold the first_frame and floor_loop targets;
#   another first_frame binary (an earlier build's, say) is timed in the same
#   rounds when given, run from its own source dir (for its own assets) if given.
set -euo pipefail

source_dir=$(realpath "${2:-$(dirname "$0")/..}")
build_dir=$(realpath "${1:-$source_dir/out/test}")
floor="$build_dir/floor_loop"
first_frame="$build_dir/first_frame"
other_first_frame=${3:+$(realpath "$3")}
other_dir=$(realpath "${4:-$source_dir}")
[ -x "$floor" ] && [ -x "$first_frame" ] ||
  { echo "build first_frame and floor_loop in $build_dir first" >&2; exit 1; }

WARM_UP=2       # seconds before measuring
MEASURE=10      # seconds measured
ROUNDS=2        # alternating floor / title measurements
STARTS=7        # process starts of each program timed to the first frame

source "$(dirname "$0")/lib.sh"

# Starts "$@" from directory $1, waits for its window named $2, lets it
# settle, and prints its CPU seconds per second over MEASURE seconds; its peak
# memory (VmHWM, KiB) goes to $work/hwm.
measure() {
  local dir=$1 title=$2
  shift 2
  (cd "$dir" && exec "$@" >/dev/null 2>&1) &
  pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -n 1)
  sleep "$WARM_UP"
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$MEASURE"
  after=$(cpu_ticks "$pid")
  awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" >"$work/hwm"
  xdotool key --window "$window" Escape
  wait "$pid" || true
  pid=""
  cpu_per_second "$before" "$after" "$MEASURE"
}

echo "load average at the start: $(load)"
for round in $(seq "$ROUNDS"); do
  f=$(measure "$source_dir" "Glimmerwell floor" "$floor")
  f_hwm=$(cat "$work/hwm")
  t=$(measure "$source_dir" "Glimmerwell" "$first_frame" "$work/ignored")
  t_hwm=$(cat "$work/hwm")
  line="round $round (load $(load)): floor $f s/s, peak $f_hwm KiB; title $t s/s, peak $t_hwm KiB"
  echo "$f $t" >>"$work/cpu"
  if [ -n "$other_first_frame" ]; then
    o=$(measure "$other_dir" "Glimmerwell" "$other_first_frame" "$work/ignored")
    line="$line; the other's title $o s/s, peak $(cat "$work/hwm") KiB"
  fi
  echo "$line"
done
awk -v n="$ROUNDS" '{ f += $1; t += $2 } END {
  printf "CPU per second of wall time, mean of %d rounds of '"$MEASURE"' s: floor %.4f, title %.4f, ratio %.2f\n",
         n, f / n, t / n, (f > 0 ? t / f : 0) }' "$work/cpu"

# Start to first frame, from directory $1: both programs write the wall-clock
# time of their first swap to the file named as their last argument. Prints
# the milliseconds.
first_frame_ms() {
  local dir=$1 title=$2
  shift 2
  local start window
  rm -f "$work/first_frame"
  start=$(date +%s%N)
  (cd "$dir" && exec "$@" "$work/first_frame" >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 1000); do [ -s "$work/first_frame" ] && break; sleep 0.01; done
  [ -s "$work/first_frame" ] || { echo "no first frame from $*" >&2; exit 1; }
  echo $(( ($(cat "$work/first_frame") - start) / 1000000 ))
  window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -n 1)
  xdotool key --window "$window" Escape
  wait "$pid" || true
  pid=""
}

# The times sorted, and their median.
summary() {
  local sorted
  sorted=$(printf '%s\n' "$@" | sort -n)
  echo "$(echo "$sorted" | tr '\n' ' ')(median $(echo "$sorted" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'))"
}

floor_times=() fill_times=() texture_times=() game_times=() other_times=()
for run in $(seq "$STARTS"); do
  floor_times+=("$(first_frame_ms "$source_dir" "Glimmerwell floor" "$floor")")
  fill_times+=("$(first_frame_ms "$source_dir" "Glimmerwell floor" "$floor" fill)")
  texture_times+=("$(first_frame_ms "$source_dir" "Glimmerwell floor" "$floor" texture)")
  game_times+=("$(first_frame_ms "$source_dir" "Glimmerwell" "$first_frame")")
  if [ -n "$other_first_frame" ]; then
    other_times+=("$(first_frame_ms "$other_dir" "Glimmerwell" "$other_first_frame")")
  fi
done
echo "start to first frame, ms: floor $(summary "${floor_times[@]}")"
echo "start to first frame, ms: floor drawing one quad $(summary "${fill_times[@]}")"
echo "start to first frame, ms: floor drawing one textured quad $(summary "${texture_times[@]}")"
echo "start to first frame, ms: title $(summary "${game_times[@]}")"
if [ -n "$other_first_frame" ]; then
  echo "start to first frame, ms: title of $other_first_frame $(summary "${other_times[@]}")"
fi
echo "load average at the end: $(load)"
