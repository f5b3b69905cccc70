#!/usr/bin/env bash
# Escape ends the real game with status 0 and nothing on its console, wherever
# it comes: on the title screen, while an intro line shows, and in the first
# level while the character runs (Right held down). Escape in the middle of a
# zoom and of the end's flashes is tested on the real event loop in
# tests/gl/escape_test.cpp, which can play the levels by their replays.
# Usage: escape_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")

test_name=escape-test
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# --- On the title screen -----------------------------------------------------
start_at_title "$source_dir"
escape_and_check_silent_exit

# --- While the intro's first line shows ------------------------------------
start_at_title "$source_dir"
press_until Return intro_line_shown || fail "the intro's first line does not show"
escape_and_check_silent_exit

# --- In the first level, running ---------------------------------------------
start_at_title "$source_dir"
play_to_level_1
poll at_rest || fail "level 1 does not come to rest"
cp "$work/shot.png" "$work/resting.png"
# Right held until the world turns under the marker.
xdotool keydown --window "$window" Right
poll changed_from "$work/resting.png" || fail "Right does not make the character run"
escape_and_check_silent_exit
xdotool keyup --window "$window" Right 2>/dev/null || true

echo "escape_test: all checks passed"
