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

# The same picture in two screenshots a quarter of a second apart.
settled() {
  cp "$work/shot.png" "$work/before.png"
  sleep 0.25
  shot
  [ "$("$convert" "$work/before.png" "$work/shot.png" -metric AE -compare -format "%[distortion]" info: 2>/dev/null)" = 0 ]
}

start_at_title "$source_dir"
cp "$work/shot.png" "$out/title.png"

press_until 60 Return intro_line_shown || fail "the intro's first line does not show"
for line in 1 2 3 4 5; do
  poll 60 intro_line_shown || fail "intro line $line does not show"
  press_until 30 Return intro_line_gone || fail "Enter does not end intro line $line"
done
poll 60 level_shown || fail "the first level is not shown"
poll 30 settled || fail "level 1 does not come to rest"
cp "$work/shot.png" "$out/level.png"
escape_and_check_silent_exit
