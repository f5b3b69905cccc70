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

TEXT=249,249,249
ORANGE=255,158,15
GROUND=60,160,208

has_colour() {
  "$convert" "$work/shot.png" -crop "$1" +repage -depth 8 -format "%c" histogram:info:- |
    grep -q "($2)"
}
title_shown() { has_colour 400x60+200+475 "$TEXT"; }
intro_line_shown() { has_colour 600x30+100+375 "$TEXT"; }
intro_line_gone() { ! has_colour 300x30+100+375 "$TEXT" && ! has_colour 300x30+420+375 "$TEXT"; }
level_shown() { has_colour 16x400+392+0 "$ORANGE" && has_colour 16x400+392+0 "$GROUND"; }

start_at_title() {
  start_game "$source_dir"
  window=$(find_window)
  [ -n "$window" ] || fail "no window titled Glimmerwell"
  poll 10 title_shown || fail "the title screen is not shown"
}

# --- On the title screen -----------------------------------------------------
start_at_title
escape_and_check_silent_exit

# --- While the intro's first line shows ------------------------------------
start_at_title
press Return
poll 20 intro_line_shown || fail "the intro's first line does not show"
escape_and_check_silent_exit

# --- In the first level, running ---------------------------------------------
start_at_title
press Return
for line in 1 2 3 4 5; do
  poll 20 intro_line_shown || fail "intro line $line does not show"
  press Return
  poll 5 intro_line_gone || fail "Enter does not end intro line $line"
done
poll 30 level_shown || fail "the first level is not shown"
xdotool keydown --window "$window" Right
sleep 1
escape_and_check_silent_exit
xdotool keyup --window "$window" Right 2>/dev/null || true

echo "escape_test: all checks passed"
