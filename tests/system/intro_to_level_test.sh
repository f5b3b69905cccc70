#!/usr/bin/env bash
# The real game under Xvfb from its start: the title; Enter; the intro's first
# line with the falling marker; Enter on each line that shows; the first level with
# its light-blue ground and the orange marker straight above the window centre;
# Escape ends it with status 0 and nothing on the console.
# Usage: intro_to_level_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")

test_name=intro-to-level-test
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

marker_falling() { has_colour 20x800+390+0 "$ORANGE"; }

start_at_title "$source_dir"

press_until Return intro_line_shown || fail "the intro's first line does not show"
marker_falling || fail "no falling marker beside the first line"
cp "$work/shot.png" "$work/intro_first_line.png"

# Enter on the intro's lines as they show, until level 1.
enter_through_intro level_shown || fail "the first level is not shown with its ground and marker"
[ "$lines_ended" -ge 1 ] || fail "Enter ended no intro line"
# Straight above the centre: the marker's column is the window's middle one.
x_of_orange=$("$convert" "$work/shot.png" -crop 800x400+0+0 +repage -fill black +opaque "rgb($ORANGE)" \
  -trim -format "%[fx:page.x+w/2]" info:)
[ "${x_of_orange%.*}" -ge 395 ] && [ "${x_of_orange%.*}" -le 405 ] ||
  fail "the marker is at x $x_of_orange, not above the centre"
[ -n "${GLIMMERWELL_TEST_KEEP:-}" ] && cp "$work/intro_first_line.png" "$GLIMMERWELL_TEST_KEEP.intro.png" \
  && cp "$work/shot.png" "$GLIMMERWELL_TEST_KEEP.level.png"

escape_and_check_silent_exit
echo "intro_to_level_test: all checks passed (Enter ended $lines_ended of the intro's lines)"
