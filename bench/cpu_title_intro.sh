#!/usr/bin/env bash
# CPU per second of the title standing still, of its one-second fade after
# Enter and of the intro's first four seconds (bench/title/title_bench cpu),
# beside the fill loop (bench/floor/floor_loop fill: one flat quad over the
# whole window every frame, its colour changing each frame), alternated in
# one run: in the 800 x 800 window on a 1024 x 1024 screen, then in desktop
# fullscreen on a 1920 x 1080 screen with openbox (F11, as the fullscreen
# tests do; the fill loop fullscreen too). Prints each round and the means,
# with each figure's ratio to the fill and the load. Exits 1 only if
# something could not be measured.
# Usage: bench/cpu_title_intro.sh [build dir] [source dir] [another title_bench [its source dir]] [rounds]
#   the build dir must hold the title_bench and floor_loop targets; another
#   title_bench binary (an earlier build's, say) is measured in the same
#   rounds, run from its own source dir (for its own assets) if given.
#   SCREENS=window or SCREENS=fullscreen measures only that one.
set -euo pipefail

source_dir=$(realpath "${2:-$(dirname "$0")/..}")
build_dir=$(realpath "${1:-$source_dir/out/test}")
bench="$build_dir/title_bench"
floor="$build_dir/floor_loop"
other=${3:+$(realpath "$3")}
other_dir=$(realpath "${4:-$source_dir}")
ROUNDS=${5:-3}
SCREENS=${SCREENS:-both}
[ -x "$bench" ] && [ -x "$floor" ] || { echo "build title_bench and floor_loop in $build_dir first" >&2; exit 1; }

WARM_UP=2   # seconds before the fill is measured
MEASURE=10  # seconds the fill is measured

source "$(dirname "$0")/lib.sh"

# The fill loop's CPU seconds per second over MEASURE seconds; "$@" are its options.
measure_fill() {
  "$floor" fill "$@" >/dev/null 2>&1 &
  pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --name '^Glimmerwell floor$' | head -n 1)
  sleep "$WARM_UP"
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$MEASURE"
  after=$(cpu_ticks "$pid")
  xdotool key --window "$window" Escape
  wait "$pid" || true
  pid=""
  cpu_per_second "$before" "$after" "$MEASURE"
}

# One run of a title_bench ($2) from directory $1 with options "${@:3}": its
# figures as "title fade intro peak_kib".
measure_game() {
  (cd "$1" && exec "$2" cpu "${@:3}") >"$work/game" 2>&1 || { cat "$work/game" >&2; exit 1; }
  # A game that ended before its title was measured (its window closed) has no figures.
  grep -q '^peak memory at the title: [0-9]' "$work/game" || { cat "$work/game" >&2; exit 1; }
  awk '/^cpu title:/ {t = $3} /^cpu fade:/ {f = $3} /^cpu intro:/ {i = $3}
       /^peak memory at the title:/ {m = $6} END {print t, f, i, m}' "$work/game"
}

# Rounds at one screen: fill, game (and the other game), alternated.
# $1: a label; the rest: the options of both programs.
rounds() {
  local label=$1
  shift
  : >"$work/fills"
  : >"$work/games"
  : >"$work/others"
  for round in $(seq "$ROUNDS"); do
    local fill game other_game=""
    fill=$(measure_fill "$@")
    game=$(measure_game "$source_dir" "$bench" "$@")
    [ -n "$other" ] && other_game=$(measure_game "$other_dir" "$other" "$@")
    echo "$label round $round (load $(load)): fill $fill s/s; title fade intro, s/s, peak KiB: $game${other:+; the other: $other_game}"
    echo "$fill" >>"$work/fills"
    echo "$game" >>"$work/games"
    [ -n "$other" ] && echo "$other_game" >>"$work/others"
  done
  summary "$label" "this build" "$work/games"
  [ -n "$other" ] && summary "$label" "$other" "$work/others"
  return 0
}

# Means over the rounds of the games in file $3, as ratios to the fills' mean.
summary() {
  awk -v label="$1" -v who="$2" 'NR == FNR { fill += $1; n_fill++; next }
    { t += $1; f += $2; i += $3; if ($4 > m) m = $4; n++ }
    END {
      fill /= n_fill
      printf "%s, %s, mean of %d rounds: fill %.4f s/s; title %.4f (%.2f x the fill), fade %.4f (%.2f x), intro %.4f (%.2f x); peak memory at the title %d KiB\n",
             label, who, n, fill, t / n, t / n / fill, f / n, f / n / fill, i / n, i / n / fill, m
    }' "$work/fills" "$3"
}

echo "load before: $(load)"
if [ "$SCREENS" != fullscreen ]; then rounds "800 x 800 window"; fi
if [ "$SCREENS" != window ]; then
  start_display 1920x1080 wm
  rounds "1920 x 1080 fullscreen" fullscreen
fi
echo "load after: $(load)"
