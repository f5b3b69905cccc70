#!/usr/bin/env bash
# A screen too small for an 800 x 800 window (1024 x 700, no window manager):
# the window opens at the largest square that fits, 700 x 700, wholly on the
# screen; a screenshot of the screen shows the whole title, then, through the
# intro, level 1 with its caption at the top and its tutorial line at the bottom.
# Usage: small_screen_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")

test_name=small-screen-test
screen_size=1024x700
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_window "$source_dir"
geometry=$(geometry)
[[ "$geometry" == 700x700+* ]] || fail "the window is $geometry, not 700 x 700"
x=$(cut -d+ -f2 <<<"$geometry")
y=$(cut -d+ -f3 <<<"$geometry")
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + 700)) -le 1024 ] && [ $((y + 700)) -le 700 ] ||
  fail "the window at $geometry is not wholly on the 1024 x 700 screen"

# Window pixels at 0.875 screen pixels each, from the window's corner.
area() { echo "$1x$2+$((x + $3))+$((y + $4))"; }
# Scaled down, a glyph's stems may fall short of the exact text colour: text
# is what is nearly white in all three channels (nothing else on these screens is).
light_in() {
  [ "$("$convert" "$work/shot.png" -crop "$1" +repage -fx 'min(r, min(g, b))' \
      -format "%[fx:int(255 * maxima)]" info:)" -ge 230 ]
}
# The whole title: its name near the top, its ground and marker at the bottom.
title_shown() { light_in "$(area 700 120 0 190)" && [[ "$(content_box)" == "700x"*"+$x+"* ]]; }
shooter=root_shot  # what can be seen of the window
poll title_shown || fail "the whole title is not shown: $(content_box)"
[ -n "${GLIMMERWELL_TEST_KEEP:-}" ] && cp "$work/shot.png" "$GLIMMERWELL_TEST_KEEP.title.png"

intro_line_shown() { light_in "$(area 700 40 0 330)"; }
intro_line_gone() { ! light_in "$(area 700 40 0 330)"; }
# Level 1: the caption (baseline 28, 24.5 on this screen) and the tutorial line
# (baseline 786, 688 here) both on the screen.
level_texts_shown() { light_in "$(area 700 30 0 0)" && light_in "$(area 700 40 0 660)"; }
press_until Return intro_line_shown || fail "the intro's first line does not show"
enter_through_intro level_texts_shown || fail "level 1's caption and tutorial line are not both shown"
[ -n "${GLIMMERWELL_TEST_KEEP:-}" ] && cp "$work/shot.png" "$GLIMMERWELL_TEST_KEEP.level.png"

escape_and_check_silent_exit
echo "small_screen_test: all checks passed"
