#!/usr/bin/env bash
# The start in its order: the window first, nothing read before it. With no
# display, and with one that cannot be reached, the game stops with its one
# line and status 1 without having opened any asset: a log of every path it
# opens (open_log, loaded with LD_PRELOAD) names nothing under assets/. The
# same log of a run on SDL's offscreen driver names the title's image, the
# font and a sound, so it does see the assets as the game reads them.
# Usage: start_order_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")
shim="$(dirname "$game")/libglimmerwell_open_log.so"
# shellcheck source=scratch.sh
source "$(dirname "$0")/scratch.sh" start-order-test
[ -f "$shim" ] || fail "no $shim: build the glimmerwell_open_log target"

# A display number with no server: no socket, no lock file.
gone=7400
while [ -e "/tmp/.X11-unix/X$gone" ] || [ -e "/tmp/.X$gone-lock" ]; do gone=$((gone + 1)); done

# Runs the game from the source tree with a clean environment, the given
# variables and the log of what it opens in $work/log. It becomes the game
# (exec): call it in a subshell, or in the background, where $! is then the
# game itself.
logged() {
  rm -f "$work/log"
  cd "$source_dir" &&
    exec env -i PATH="$PATH" HOME="$HOME" SDL_AUDIODRIVER=dummy GLIMMERWELL_OPEN_LOG="$work/log" \
      LD_PRELOAD="$shim" "$@" "$game" >"$work/out" 2>"$work/err"
}

# What the log names in an assets directory.
assets_opened() { grep -E '(^|/)assets(/|$)' "$work/log" || true; }

check_stops_before_any_asset() {
  local expect=$1
  shift
  local status=0 case="${*:-DISPLAY and WAYLAND_DISPLAY unset}"
  (logged timeout 20 env "$@") || status=$?
  [ "$status" -ne 124 ] || fail "$case: the game ran on until killed"
  [ "$status" -eq 1 ] || fail "$case: exit status $status, not 1"
  [ "$(cat "$work/err")" = "$expect" ] || fail "$case: stderr: '$(cat "$work/err")', not '$expect'"
  [ ! -s "$work/out" ] || fail "$case: stdout: $(cat "$work/out")"
  [ -s "$work/log" ] || fail "$case: the log of opened files is empty: is open_log loaded?"
  [ -z "$(assets_opened)" ] || fail "$case: assets opened before the game stopped: $(assets_opened | tr '\n' ' ')"
}

check_stops_before_any_asset \
  "Could not open the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
check_stops_before_any_asset "Could not open the window: no display could be reached (DISPLAY=:$gone)" \
  DISPLAY=":$gone"

# The control: on the offscreen driver the game opens its window and reads its
# assets, and the log names them.
logged SDL_VIDEODRIVER=offscreen &
child_pid=$!
seen=""
for _ in $(seq 600); do
  if [ -f "$work/log" ] && grep -q 'assets/textures/title.png$' "$work/log"; then seen=1; break; fi
  kill -0 "$child_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$seen" ] || fail "on the offscreen driver the log never named the title's image: $(assets_opened)"
for asset in assets/fonts/FiraSans-Regular.ttf assets/audio/chiuss.mp3; do
  grep -q "$asset\$" "$work/log" || fail "the log does not name $asset: $(assets_opened)"
done
kill "$child_pid"
wait "$child_pid" 2>/dev/null || true
child_pid=""

echo "start_order_test: all checks passed"
