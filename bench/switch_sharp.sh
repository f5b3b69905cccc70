#!/usr/bin/env bash
# F11 on the title, on a full HD and on a 4K screen with openbox (desktop
# fullscreen needs a window manager): the time until the title is drawn from
# its sharper set (two and three image pixels a window pixel), and the gaps
# between the frames shown meanwhile and in the half second after, from
# inside the game (bench/title/title_bench switch). The set held is drawn
# until the sharper one is read, beside the game, and made a strip an update:
# no frame waits for it. Each run starts the game afresh. Prints every run
# and the load. Exits 1 only if something could not be measured.
# Usage: bench/switch_sharp.sh [build dir] [source dir] [runs, default 5]
#   the build dir must hold the title_bench target.
set -euo pipefail

source_dir=$(realpath "${2:-$(dirname "$0")/..}")
build_dir=$(realpath "${1:-$source_dir/out/test}")
bench="$build_dir/title_bench"
RUNS=${3:-5}
[ -x "$bench" ] || { echo "build title_bench in $build_dir first" >&2; exit 1; }

source "$(dirname "$0")/lib.sh"

echo "load before: $(load)"
for screen in 1920x1080 3840x2160; do
  start_display "$screen" wm
  for run in $(seq "$RUNS"); do
    (cd "$source_dir" && exec "$bench" switch) >"$work/run" 2>&1 || { cat "$work/run" >&2; exit 1; }
    grep -q '^F11 to the sharper set' "$work/run" || { cat "$work/run" >&2; exit 1; }
    echo "$screen run $run (load $(load)): $(tr '\n' ';' <"$work/run")"
  done
done
echo "load after: $(load)"
