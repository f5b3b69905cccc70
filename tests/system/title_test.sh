#!/usr/bin/env bash
# The real game under Xvfb: the window, the title screen with its blinking
# prompt, Enter fading to grey, Escape ending silently; then the start without
# any assets (one message naming the first sound), without only the font
# (plays silently, no text), and with an XDG_CACHE_HOME where no shader cache
# can be made (silent all the same).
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

# --- The title screen, from the source tree ---------------------------------
start_window "$source_dir"
geometry=$(xwininfo -id "$window")
grep -q "Width: 800" <<<"$geometry" || fail "window width: $geometry"
grep -q "Height: 800" <<<"$geometry" || fail "window height: $geometry"

poll prompt_shown || fail "the press-enter image is not shown"
[ "$(pixel 5 5)" = "$GREY" ] || fail "background is $(pixel 5 5), not grey $GREY"
marker=$(pixel 400 575)  # the orange marker of the title image
[ "$marker" != "$GREY" ] || fail "the title image is not drawn"
poll prompt_hidden || fail "the press-enter image does not blink off"
poll prompt_shown || fail "the press-enter image does not blink on again"

# Enter, held until the fade has begun (a tap between two updates is lost).
fade_begun() { [ "$(pixel 400 575)" != "$marker" ]; }
press_until Return fade_begun || fail "Enter does not start the fade"
poll grey_but_marker || fail "the window does not fade to grey after Enter"

xdotool key --window "$window" Escape
wait_game
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
[ ! -s "$work/out" ] || fail "stdout: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"

# --- No assets anywhere near: the window opens, then the first sound fails ---
# xev notes every window mapped on the screen. A property set on the screen
# shows in its notes once it listens; set again after the game has ended, it
# shows that xev has noted everything that came before.
marks_noted() { grep -c '(_GLIMMERWELL_TEST_MARK)' "$work/xev" || true; }
mark_noted_beyond() {
  xprop -root -f _GLIMMERWELL_TEST_MARK 8s -set _GLIMMERWELL_TEST_MARK x
  [ "$(marks_noted)" -gt "$1" ]
}
mkdir "$work/empty"
xev -root -event substructure -event property >"$work/xev" 2>/dev/null &
xev_pid=$!
wait_until "$PATIENCE" mark_noted_beyond 0 || fail "xev does not listen"
start_game "$work/empty"
wait_game
wait_until "$PATIENCE" mark_noted_beyond "$(marks_noted)" || fail "xev does not note the screen's events"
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
poll prompt_shown || fail "the title screen is not shown without the font"
xdotool key --window "$window" Escape
wait_game
[ "$status" -eq 0 ] || fail "exit status $status without the font"
[ ! -s "$work/out" ] || fail "stdout without the font: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "stderr without the font: $(cat "$work/err")"

# --- A shader cache the GL driver cannot make: still nothing on the console ---
# (Mesa would say it goes on without one.)
touch "$work/a-file"
for cache in /dev/null "$work/a-file/cache" "$work/no-such-dir/cache"; do
  XDG_CACHE_HOME=$cache start_at_title "$source_dir"
  escape_and_check_silent_exit
done

echo "title_test: all checks passed"
