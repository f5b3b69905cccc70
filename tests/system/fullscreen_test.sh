#!/usr/bin/env bash
# Fullscreen on a full HD screen with a window manager (desktop fullscreen
# needs one): F11 on the title fills the screen, the picture 1080 pixels a
# side in the middle with grey bars beside it; Alt+Enter brings the 800 x 800
# window back; and the other way round. Then twenty toggles through a replayed
# level and its zoom leave the game as a run without them (the GL test
# Fullscreen.*, here on X, where the window really changes size).
# Usage: fullscreen_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")
gl_tests=$(dirname "$game")/gl_tests

test_name=fullscreen-test
screen_size=1920x1080
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_window_manager

start_window "$source_dir"
[[ "$(geometry)" == 800x800+* ]] || fail "the window is not 800 x 800: $(geometry)"
poll title_drawn || fail "the title screen is not shown"
toggle_fullscreen_and_back F11 1920 1080 alt+Return
toggle_fullscreen_and_back alt+Return 1920 1080 F11
escape_and_check_silent_exit

[ -x "$gl_tests" ] || fail "no $gl_tests"
(cd "$source_dir" && SDL_VIDEODRIVER=x11 "$gl_tests" --gtest_filter='Fullscreen.*' >"$work/gtest" 2>&1) ||
  fail "the toggles changed the game: $(tail -n 20 "$work/gtest")"
echo "fullscreen_test: all checks passed"
