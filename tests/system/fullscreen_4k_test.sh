#!/usr/bin/env bash
# Fullscreen on a 3840 x 2160 screen with a window manager: F11 on the title
# fills the screen, the picture 2160 pixels a side in the middle with grey
# bars beside it; Alt+Enter brings the 800 x 800 window back. Kept short: a
# 4K frame is heavy for a software rasteriser.
# Usage: fullscreen_4k_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")

test_name=fullscreen-4k-test
screen_size=3840x2160
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_window_manager

start_window "$source_dir"
poll title_drawn || fail "the title screen is not shown"
toggle_fullscreen_and_back F11 3840 2160 alt+Return
escape_and_check_silent_exit
echo "fullscreen_4k_test: all checks passed"
