#!/usr/bin/env bash
# Instructions per moving level frame, counted by callgrind, for the game's
# drawing, the straightforward drawing and the clear alone (bench/frame/level_frame.cpp).
# Instruction counts do not depend on what else the machine is doing, unlike
# CPU time on a shared machine. Mesa runs with one thread (LP_NUM_THREADS=0)
# so that its work is counted in full; SDL draws off screen (no swap).
# Besides the total it splits each frame's instructions by the object they ran
# in (callgrind's self cost per executable or shared library): the game's own
# code is everything in the level_frame executable (the game, its canvas and
# the benchmark's loop, all linked in statically), apart from Mesa
# (swrast_dri), libc, libstdc++, libm, SDL and the rest.
# Usage: bench/instructions_levels.sh [build dir] [source dir] [frames, default 10]
#   the build dir must hold the level_frame target; needs valgrind.
#   MODES="floor game" counts only those drawings (the straightforward one takes longest).
set -euo pipefail

source_dir=$(realpath "${2:-$(dirname "$0")/..}")
build_dir=$(realpath "${1:-$source_dir/out/test}")
frames=${3:-10}
bench="$build_dir/level_frame"
[ -x "$bench" ] || { echo "build level_frame in $build_dir first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }

work=$(mktemp -d /tmp/glimmerwell-instructions.XXXXXX)
trap 'rm -rf "$work"' EXIT

for mode in ${MODES:-floor straightforward game}; do
  (cd "$source_dir" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
    valgrind --tool=callgrind --callgrind-out-file="$work/$mode.%p" "$bench" "$mode" "$frames" \
    >"$work/$mode.out" 2>"$work/$mode.err") || { cat "$work/$mode.err" >&2; exit 1; }
  # The dump made at the end of the measured frames (the first file ending in .1).
  dump=$(ls "$work/$mode".*.1 | head -n 1)
  awk -v mode="$mode" -v n="$frames" '/^(summary|totals):/ {
    printf "%s: %.1f M instructions a frame\n", mode, $2 / n / 1e6; exit }' "$dump"
  # Self instructions per object; "ob=(id) name" and "cob=(id) name" name an
  # object the first time, "(id)" alone after; the cost line after "calls="
  # is the callee's, counted where it ran.
  awk -v n="$frames" -v bench="$bench" '
    function name_of(s,   id, rest) {
      if (match(s, /^\([0-9]+\)/)) {
        id = substr(s, 1, RLENGTH); rest = substr(s, RLENGTH + 2)
        if (rest != "") names[id] = rest
        return names[id]
      }
      return s
    }
    /^ob=/ { ob = name_of(substr($0, 4)); next }
    /^cob=/ { name_of(substr($0, 5)); next }
    /^calls=/ { skip = 1; next }
    /^[0-9+*-]/ { if (skip) { skip = 0; next } self[ob] += $2; next }
    END {
      for (o in self) {
        short = o; sub(/.*\//, "", short); if (o == bench) short = "the game (level_frame)"
        if (self[o] / n >= 1000) printf "  %10.3f M  %s\n", self[o] / n / 1e6, short
      }
    }' "$dump" | sort -rn
done
