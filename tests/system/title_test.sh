#!/usr/bin/env bash
# The real game under Xvfb: the window, the title screen with its blinking
# prompt, Enter fading to grey, Escape ending silently; then the start without
# any assets (one message naming the first sound) and without only the font
# (plays silently, no text).
# Usage: title_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

game=$(realpath "$1")
source_dir=$(realpath "$2")
convert=/usr/bin/convert
import=/usr/bin/import

work=$(mktemp -d /tmp/glimmerwell-title-test.XXXXXX)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${GLIMMERWELL_TEST_KEEP:-}" ] && [ -f "$work/shot.png" ]; then
    cp "$work/shot.png" "$GLIMMERWELL_TEST_KEEP"
  fi
  exit 1
}

# Xvfb picks a free display itself and reports it once it is ready.
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

# Starts the game in directory $1; its output goes to $work/out and $work/err.
start_game() {
  (cd "$1" && exec "$game" >"$work/out" 2>"$work/err") &
  game_pid=$!
}

# Waits up to 10 s for the game to end; sets $status.
wait_game() {
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
}

find_window() {
  timeout 10 xdotool search --sync --name '^Glimmerwell$' | head -n 1
}

shot() { "$import" -window "$window" "$work/shot.png"; }
pixel() { "$convert" "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
colours_in() { "$convert" "$work/shot.png" -crop "$1" +repage -format "%k" info:; }

GREY=80,80,80
PROMPT_AREA=400x60+200+475  # where the press-enter image is drawn

# Polls screenshots for up to $1 seconds until the command in $2.. succeeds.
poll() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    shot
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
prompt_shown() { [ "$(colours_in $PROMPT_AREA)" -gt 1 ]; }
prompt_hidden() { [ "$(colours_in $PROMPT_AREA)" -eq 1 ] && [ "$(pixel 400 500)" = "$GREY" ]; }
# Grey but for the intro's marker, which falls down the middle column.
grey_but_marker() {
  [ "$(colours_in 380x800+0+0)" -eq 1 ] && [ "$(colours_in 380x800+420+0)" -eq 1 ] &&
    [ "$(pixel 5 5)" = "$GREY" ]
}

# --- The title screen, from the source tree ---------------------------------
start_game "$source_dir"
window=$(find_window)
[ -n "$window" ] || fail "no window titled Glimmerwell"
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
