#!/usr/bin/env bash
# The real game under Xvfb: the window, the title screen with its blinking
# prompt, Enter fading to grey, Escape ending silently; then the start without
# any assets (one message naming the first sound) and without only the font
# (plays silently, no text).
# Usage: title_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")

test_name=title-test
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

PROMPT_AREA=400x60+200+475  # where the press-enter image is drawn

prompt_shown() { [ "$(colours_in $PROMPT_AREA)" -gt 1 ]; }
prompt_hidden() { [ "$(colours_in $PROMPT_AREA)" -eq 1 ] && [ "$(pixel 400 500)" = "$GREY" ]; }
# Grey but for the intro's marker, which falls down the middle column.
grey_but_marker() {
  [ "$(colours_in 380x800+0+0)" -eq 1 ] && [ "$(colours_in 380x800+420+0)" -eq 1 ] &&
    [ "$(pixel 5 5)" = "$GREY" ]
}

# --- The title screen, from the source tree ---------------------------------
start_window "$source_dir"
geometry=$(xwininfo -id "$window")
grep -q "Width: 800" <<<"$geometry" || fail "window width: $geometry"
grep -q "Height: 800" <<<"$geometry" || fail "window height: $geometry"

# Generous time limits: on a busy machine a software-rendered frame can take
# long, and the loop then drops updates rather than catching up, so game time
# runs slower than the clock.
poll 10 prompt_shown || fail "the press-enter image is not shown"
[ "$(pixel 5 5)" = "$GREY" ] || fail "background is $(pixel 5 5), not grey $GREY"
marker=$(pixel 400 575)  # the orange marker of the title image
[ "$marker" != "$GREY" ] || fail "the title image is not drawn"
poll 10 prompt_hidden || fail "the press-enter image does not blink off"
poll 10 prompt_shown || fail "the press-enter image does not blink on again"

# Enter, held long enough for an update to see it (a tap between two updates is lost).
xdotool keydown --window "$window" Return
sleep 0.1
xdotool keyup --window "$window" Return
poll 20 grey_but_marker || fail "the window does not fade to grey after Enter"

xdotool key --window "$window" Escape
wait_game
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
[ ! -s "$work/out" ] || fail "stdout: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"

# --- No assets anywhere near: the window opens, then the first sound fails ---
mkdir "$work/empty"
xev -root -event substructure >"$work/xev" 2>/dev/null &
xev_pid=$!
sleep 0.5
start_game "$work/empty"
wait_game
sleep 0.2
kill "$xev_pid" 2>/dev/null || true
wait "$xev_pid" 2>/dev/null || true
grep -q MapNotify "$work/xev" || fail "the window did not open before the failure"
[ "$status" -ne 0 ] || fail "exit status 0 without assets"
[ ! -s "$work/out" ] || fail "stdout: $(cat "$work/out")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "expected one line on stderr: $(cat "$work/err")"
grep -q 'assets/audio/chiuss\.mp3' "$work/err" || fail "message does not name the file: $(cat "$work/err")"

# --- Everything but the font: runs silently without text ---------------------
mkdir "$work/nofont"
cp -r "$source_dir/assets" "$work/nofont/assets"
rm "$work/nofont/assets/fonts/FiraSans-Regular.ttf"
start_game "$work/nofont"
window=$(find_window)
[ -n "$window" ] || fail "no window without the font"
poll 10 prompt_shown || fail "the title screen is not shown without the font"
xdotool key --window "$window" Escape
wait_game
[ "$status" -eq 0 ] || fail "exit status $status without the font"
[ ! -s "$work/out" ] || fail "stdout without the font: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "stderr without the font: $(cat "$work/err")"

echo "title_test: all checks passed"
