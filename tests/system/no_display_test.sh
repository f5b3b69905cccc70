#!/usr/bin/env bash
# Without a display the real game stops at once, like a window that cannot be
# opened: one line on stderr, status 1, nothing on stdout. That holds with
# neither DISPLAY nor WAYLAND_DISPLAY set, and with a DISPLAY whose server is
# gone (SDL would otherwise fall back to its offscreen driver and the game run
# unseen until killed). A video driver the user names in SDL_VIDEODRIVER is
# used as asked: on SDL's offscreen driver the game runs without a display.
# Usage: no_display_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")
# shellcheck source=scratch.sh
source "$(dirname "$0")/scratch.sh" no-display-test

# A display number with no server: no socket, no lock file.
gone=7300
while [ -e "/tmp/.X11-unix/X$gone" ] || [ -e "/tmp/.X$gone-lock" ]; do gone=$((gone + 1)); done

# Runs the game from the source tree with a clean environment plus the given
# variables; it must end by itself. Sets $status.
run() {
  status=0
  (cd "$source_dir" &&
    exec timeout "$PATIENCE" env -i PATH="$PATH" HOME="$HOME" SDL_AUDIODRIVER=dummy "$@" "$game" \
      >"$work/out" 2>"$work/err") || status=$?
  [ "$status" -ne 124 ] || fail "$*: the game ran on until killed"
}

check_stops() {
  local expect=$1
  shift
  run "$@"
  [ "$status" -eq 1 ] || fail "$*: exit status $status, not 1"
  [ ! -s "$work/out" ] || fail "$*: stdout: $(cat "$work/out")"
  [ "$(cat "$work/err")" = "$expect" ] || fail "$*: stderr: '$(cat "$work/err")', not '$expect'"
}

check_stops "Could not open the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
check_stops "Could not open the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" \
  DISPLAY= WAYLAND_DISPLAY=
check_stops "Could not open the window: no display could be reached (DISPLAY=:$gone)" DISPLAY=":$gone"

# The offscreen driver, named: the game runs (no display to stop it) until
# stopped here. Its main thread sleeps between frames: once it has slept a few
# hundred times without ending, it runs.
(cd "$source_dir" && exec env -i PATH="$PATH" HOME="$HOME" SDL_AUDIODRIVER=dummy \
  SDL_VIDEODRIVER=offscreen "$game" >"$work/out" 2>"$work/err") &
child_pid=$!
FRAMES_RUN=300
sleeps() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$child_pid/status" 2>/dev/null || echo 0; }
ran_or_ended() { ! kill -0 "$child_pid" 2>/dev/null || [ "$(sleeps)" -ge "$FRAMES_RUN" ]; }
wait_until "$PATIENCE" ran_or_ended || fail "on the offscreen driver the game has slept only $(sleeps) times"
kill -0 "$child_pid" 2>/dev/null || fail "on the offscreen driver the game ended: $(cat "$work/err")"
kill "$child_pid"
wait "$child_pid" || true
child_pid=""
[ ! -s "$work/err" ] || fail "on the offscreen driver the game printed: $(cat "$work/err")"

echo "no_display_test: all checks passed"
