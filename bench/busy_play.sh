#!/usr/bin/env bash
# The play benchmark (bench/play/play_bench) on a busy machine: one busy loop
# per core beside it, at the same priority, while it plays level 1 by its
# replay and then stands still. Whether the game keeps its pace (120 updates
# and 60 frames a second) when it cannot have a core to itself: the loop
# drops frames before it drops updates, so a frame that costs too much CPU
# turns into slow motion. Prints play_bench's figures and the load average.
# Usage: bench/busy_play.sh [build dir] [source dir] [levels to play, default 1]
#   the build dir must hold the play_bench target.
set -euo pipefail

source_dir=$(realpath "${2:-$(dirname "$0")/..}")
build_dir=$(realpath "${1:-$source_dir/out/test}")
levels=${3:-1}
play="$build_dir/play_bench"
[ -x "$play" ] || { echo "build play_bench in $build_dir first" >&2; exit 1; }
STAND=5  # seconds the play stands still at its end

source "$(dirname "$0")/lib.sh"

busy=()
stop_busy() {
  for b in "${busy[@]}"; do kill "$b" 2>/dev/null || true; done
  cleanup
}
trap stop_busy EXIT
for _ in $(seq "$(nproc)"); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
sleep 2
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
(cd "$source_dir" && exec "$play" "$levels" "$STAND") >"$work/play" 2>&1 || {
  cat "$work/play" >&2
  exit 1
}
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$work/play"
