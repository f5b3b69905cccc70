#!/usr/bin/env bash
# The desktop's frames that the browser's are compared with: the real game
# under its own Xvfb, screenshots of the title with its prompt shown
# (title.png) and of level 1 at rest after the intro (level.png), written to
# the folder $3.
# Usage: desktop_frames.sh <path of glimmerwell> <source dir> <output folder>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")
out=$3
test_name=desktop-frames
# shellcheck source=../system/lib.sh
source "$source_dir/tests/system/lib.sh"

start_at_title "$source_dir"
cp "$work/shot.png" "$out/title.png"

play_to_level_1
poll at_rest || fail "level 1 does not come to rest"
cp "$work/shot.png" "$out/level.png"
escape_and_check_silent_exit
