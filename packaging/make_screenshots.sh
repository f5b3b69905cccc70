#!/usr/bin/env bash
# Makes the screenshots that the AppStream metainfo shows, in
# packaging/screenshots/: the real game, started from the source tree under a
# private Xvfb and played by keys as a player would, its 800 x 800 window
# captured at three moments:
#   title.png    the title screen with its prompt shown
#   level_1.png  the first level at rest after the intro
#   level_2.png  the second level at rest, reached by running right through
#                the first and its zoom
# The first two come out the same on every run; the third shows the second
# level turned a little more or less, by how long the run's last key was held.
# Usage: packaging/make_screenshots.sh <path of glimmerwell>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$source_dir/packaging/screenshots
test_name=screenshots
# shellcheck source=../tests/system/lib.sh
source "$source_dir/tests/system/lib.sh"

# The same picture in two screenshots a quarter of a second apart.
settled() {
  cp "$work/shot.png" "$work/before.png"
  sleep 0.25
  shot
  [ "$("$convert" "$work/before.png" "$work/shot.png" -metric AE -compare -format "%[distortion]" info: 2>/dev/null)" = 0 ]
}
# Keeps the last screenshot as $1, without the time stamps ImageMagick adds.
keep() { "$convert" "$work/shot.png" -strip "$out/$1"; }
# The caption and tutorial line at the window's foot differ from those of the
# picture $1: a new level's text has replaced the last one's.
text_changed() {
  local differing
  differing=$("$convert" "$work/shot.png" "$1" -crop 720x30+40+765 +repage -metric AE -compare \
    -format "%[distortion]" info: 2>/dev/null || true)
  [ "${differing:-0}" -gt 200 ]
}

mkdir -p "$out"
start_at_title "$source_dir"
poll settled || fail "the title does not come to rest"
keep title.png

play_to_level_1
poll settled || fail "the first level does not come to rest"
keep level_1.png
cp "$work/shot.png" "$work/level_1.png"

press_until Right text_changed "$work/level_1.png" || fail "running right does not reach the second level"
poll level_shown || fail "the second level is not shown"
poll settled || fail "the second level does not come to rest"
keep level_2.png
escape_and_check_silent_exit
