#!/usr/bin/env bash
# From Enter on the title to the intro's first line on screen, on a busy
# machine: two busy loops per core beside the game, at the same priority.
# The game's own schedule puts the line 2.0 s after Enter (the one-second fade,
# then the intro's one-second gap); on a machine that cannot give the game
# the CPU its frames need, the loop drops updates and game time slows.
# Each run starts the game afresh (bench/title/title_bench enter: Enter one
# second after the title is on screen). Prints every run, the slowest and the
# load. Exits 1 only if something could not be measured.
# Usage: bench/busy_enter.sh [build dir] [source dir] [another title_bench [its source dir]] [runs]
#   the build dir must hold the title_bench target; another title_bench
#   binary (an earlier build's, say) is run alternately with it, from its own
#   source dir (for its own assets) if given.
set -euo pipefail

source_dir=$(realpath "${2:-$(dirname "$0")/..}")
build_dir=$(realpath "${1:-$source_dir/out/test}")
bench="$build_dir/title_bench"
other=${3:+$(realpath "$3")}
other_dir=$(realpath "${4:-$source_dir}")
RUNS=${5:-10}
[ -x "$bench" ] || { echo "build title_bench in $build_dir first" >&2; exit 1; }
LOOPS_PER_CORE=2

source "$(dirname "$0")/lib.sh"

busy=()
stop_busy() {
  for b in "${busy[@]}"; do kill "$b" 2>/dev/null || true; done
  cleanup
}
trap stop_busy EXIT
for _ in $(seq $(($(nproc) * LOOPS_PER_CORE))); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
sleep 2

# One run of the title_bench $2 from directory $1: "wall_ms game_s".
enter_run() {
  (cd "$1" && exec "$2" enter) >"$work/run" 2>&1 || { cat "$work/run" >&2; exit 1; }
  awk '/^enter to first line:/ {w = $5} /^enter to first line, game time:/ {g = $7}
       END { if (w == "") exit 1; print w, g }' "$work/run" || { cat "$work/run" >&2; exit 1; }
}

echo "load before: $(load)"
: >"$work/times"
: >"$work/other_times"
for run in $(seq "$RUNS"); do
  result=$(enter_run "$source_dir" "$bench")
  echo "$result" >>"$work/times"
  line="run $run: this build $result (ms, game s)"
  if [ -n "$other" ]; then
    other_result=$(enter_run "$other_dir" "$other")
    echo "$other_result" >>"$work/other_times"
    line="$line; the other $other_result"
  fi
  echo "$line (load $(load))"
done
report() {
  sort -n "$2" | awk -v who="$1" '{ a[NR] = $1 } END {
    printf "%s: Enter to the first line on screen, ms, sorted: ", who
    for (i = 1; i <= NR; ++i) printf "%s ", a[i]
    printf "(slowest %s)\n", a[NR] }'
}
report "this build" "$work/times"
[ -n "$other" ] && report "$other" "$work/other_times"
echo "load after: $(load)"
