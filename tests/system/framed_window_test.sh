#!/usr/bin/env bash
# Small screens with a window manager (openbox, whose title bar is 20 pixels
# high): on a 1024 x 700 and on a 1280 x 800 screen, the window with its title
# bar and borders lies wholly on the screen, on the title and again in level 1,
# where its caption at the top and its tutorial line at the bottom both show.
# The frame's size comes from the window manager once it has framed the
# window (_NET_FRAME_EXTENTS), after the window was made.
# Usage: framed_window_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

# Each screen size in a run of its own, with its own Xvfb.
if [ -z "${screen_size:-}" ]; then
  for size in 1024x700 1280x800; do
    screen_size=$size bash "$0" "$@"
  done
  echo "framed_window_test: all checks passed"
  exit 0
fi

game=$(realpath "$1")
source_dir=$(realpath "$2")

test_name=framed-window-test
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
screen_w=${screen_size%x*}
screen_h=${screen_size#*x}
start_window_manager
start_window "$source_dir"

# The window's frame as the window manager reports it, "left,right,top,bottom".
frame_extents() { xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' '; }
# Whether the window has a frame and every pixel of it and of the window is
# on the screen; $framed tells where the whole lies, "WxH+X+Y".
framed=""
framed_on_screen() {
  local extents left right top bottom g w h x y
  extents=$(frame_extents)
  [ -n "$extents" ] || return 1
  IFS=, read -r left right top bottom <<<"$extents"
  [ "$top" -gt 0 ] || return 1
  g=$(geometry)
  w=${g%%x*}; h=${g#*x}; h=${h%%+*}
  x=$(cut -d+ -f2 <<<"$g"); y=$(cut -d+ -f3 <<<"$g")
  framed="$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
    [ $((x + w + right)) -le "$screen_w" ] && [ $((y + h + bottom)) -le "$screen_h" ]
}

where="on the $screen_size screen"
wait_until "$PATIENCE" framed_on_screen || fail "the window and its frame ($framed) are not wholly $where"
side=$(geometry)
side=${side%%x*}

# Window pixels (800 a side) on the window's own screenshot, `side` a side.
scaled() { echo $(($1 * side / 800)); }
area() { echo "$(scaled "$1")x$(scaled "$2")+$(scaled "$3")+$(scaled "$4")"; }
# Text is what is nearly white in all three channels (scaled down, a glyph's
# stems may fall short of the exact text colour; nothing else here is that light).
light_in() {
  [ "$("$convert" "$work/shot.png" -crop "$1" +repage -fx 'min(r, min(g, b))' \
      -format "%[fx:int(255 * maxima)]" info:)" -ge 230 ]
}
title_name_shown() { light_in "$(area 800 120 0 190)"; }
line_shown() { light_in "$(area 600 30 100 375)"; }
line_gone() { ! line_shown; }
# Level 1's caption (baseline 28) and tutorial line (baseline 786).
level_texts_shown() { light_in "$(area 800 34 0 0)" && light_in "$(area 800 40 0 755)"; }

poll title_name_shown || fail "the title is not shown $where"
framed_on_screen || fail "on the title the window and its frame ($framed) are not wholly $where"

# Through the intro: Enter on the title, then on each of its lines as it shows
# (a line left alone goes by itself; the whole intro may take a few waits).
press_until Return line_shown || fail "Enter on the title does not lead to the intro's first line"
intro_over() {
  level_texts_shown && return 0
  if line_shown; then press_until Return line_gone || fail "Enter does not end an intro line"; fi
  return 1
}
wait_until $((3 * PATIENCE)) shot_shows intro_over || fail "level 1's caption and tutorial line are not both shown $where"
framed_on_screen || fail "in level 1 the window and its frame ($framed) are not wholly $where"
[ -n "${GLIMMERWELL_TEST_KEEP:-}" ] && cp "$work/shot.png" "$GLIMMERWELL_TEST_KEEP.$screen_size.png"

escape_and_check_silent_exit
