#!/usr/bin/env bash
# The font is the one asset the game does without. Whatever stands in its
# place, a named pipe no one writes to, /dev/zero or a 2 GB file, the game
# shows its title at once and goes on through Enter into the intro, its
# window grey but for the falling marker; Escape ends it with status 0 and
# nothing printed. (That no text is drawn then is tested on the game's own
# state, in tests/gl/bad_assets_test.cpp.) The game runs from a copy of the
# assets with only the font changed.
# Usage: font_file_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")

test_name=font-file-test
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

FONT=assets/fonts/FiraSans-Regular.ttf

# Case $1: the font made by the command $2.. (given its path).
check_without_text() {
  local name=$1
  shift
  start_window "$(assets_with "$name" "$FONT" "$@")"
  poll title_shown || fail "the title screen is not shown with the font $name"
  press_until Return grey_but_marker || fail "with the font $name, Enter does not lead to the intro"
  escape_and_check_silent_exit
}
check_without_text named-pipe mkfifo
check_without_text dev-zero ln -s /dev/zero
check_without_text 2GB truncate -s 2G

echo "font_file_test: all checks passed"
