#!/usr/bin/env bash
# The window's icon, whatever its file holds: a valid 2048x2048 icon (beyond
# what X takes in one request) is shrunk and the window carries it at 256x256,
# in the icon's colours; an icon file that is not a PNG, and in the icon's
# place a named pipe, /dev/zero or a 2 GB file, are left out at once: the
# window has no icon. Either way the title shows, and Escape ends the game with
# status 0 and nothing printed. The game runs from a copy of the assets with
# only the icon changed.
# Usage: large_icon_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")

test_name=large-icon-test
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# A game that X has ended must fail the test, not leave a screenshot waiting.
shot() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/err")"
  timeout "$PATIENCE" "$import" -window "$window" "$work/shot.png"
}
ICON=assets/icons/glimmerwell.png

# --- A valid icon of 2048x2048 pixels ------------------------------------------
# Blocks of the real icon's pixels, 16x16 each, so the shrunk icon is the
# original at twice its size and its colours can be compared.
"$convert" "$source_dir/assets/icons/glimmerwell.png" -filter point -resize 2048x2048 "$work/big.png"
[ "$(/usr/bin/identify -format %wx%h "$work/big.png")" = 2048x2048 ] || fail "the test icon is not 2048x2048"
start_game "$(assets_with big "$ICON" cp "$work/big.png")"
window=$(find_window)
[ -n "$window" ] || fail "no window with a 2048x2048 icon: $(cat "$work/err")"
poll title_shown || fail "the title screen is not shown with a 2048x2048 icon"
# X holds the icon as its width, its height, then one 0xAARRGGBB value a pixel.
icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON | cut -d= -f2 | tr -d ' ' | tr ',' '\n') ||
  fail "xprop: $(cat "$work/err")"
[ "$(echo "$icon" | sed -n 1,2p | tr '\n' x)" = 256x256x ] ||
  fail "the window's icon is not 256x256: $(echo "$icon" | sed -n 1,2p | tr '\n' ' ')"
# Its centre pixel against the original's.
centre=$(echo "$icon" | sed -n "$((2 + 128 * 256 + 128 + 1))p")
want=$("$convert" "$source_dir/assets/icons/glimmerwell.png" -format \
  "%[fx:int(255*p{64,64}.a)],%[fx:int(255*p{64,64}.r)],%[fx:int(255*p{64,64}.g)],%[fx:int(255*p{64,64}.b)]" info:)
got=$(printf '%d,%d,%d,%d' $(( (centre >> 24) & 255 )) $(( (centre >> 16) & 255 )) \
  $(( (centre >> 8) & 255 )) $(( centre & 255 )))
[ "$got" = "$want" ] || fail "the icon's centre is $got (ARGB), the original's $want"
escape_and_check_silent_exit

# --- Icon files that are no image, or no file at all ---------------------------
# Case $1: the icon made by the command $2.. (given its path).
check_left_out() {
  local name=$1
  shift
  start_game "$(assets_with "$name" "$ICON" "$@")"
  window=$(find_window)
  [ -n "$window" ] || fail "no window with the icon $name: $(cat "$work/err")"
  poll title_shown || fail "the title screen is not shown with the icon $name"
  [[ "$(xprop -id "$window" _NET_WM_ICON)" == *"not found"* ]] || fail "the icon $name was set"
  escape_and_check_silent_exit
}
head -c 4096 /dev/urandom >"$work/noise.png"
check_left_out noise cp "$work/noise.png"
check_left_out named-pipe mkfifo
check_left_out dev-zero ln -s /dev/zero
check_left_out 2GB truncate -s 2G

echo "large_icon_test: all checks passed"
