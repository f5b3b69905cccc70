# Shared by the system tests: a private Xvfb, the game started in a directory
# with its output captured, screenshots and pixel reads. Source it after
# setting $game (the binary) and $test_name.
convert=/usr/bin/convert
import=/usr/bin/import

work=$(mktemp -d /tmp/glimmerwell-$test_name.XXXXXX)
xvfb_pid=""
game_pid=""
wm_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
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
# The screen's size: $screen_size (WxH) if set before sourcing.
Xvfb -displayfd 3 -screen 0 "${screen_size:-1024x1024}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

# A window manager on the display (desktop fullscreen needs one), until the test ends.
start_window_manager() {
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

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
# Starts the game in directory $1 and sets $window to its window.
start_window() {
  start_game "$1"
  window=$(find_window)
  [ -n "$window" ] || fail "no window titled Glimmerwell"
}

shot() { "$import" -window "$window" "$work/shot.png"; }
pixel() { "$convert" "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
colours_in() { "$convert" "$work/shot.png" -crop "$1" +repage -format "%k" info:; }

GREY=80,80,80
TEXT=249,249,249
ORANGE=255,158,15
GROUND=60,160,208

# Whether the screenshot's region $1 (WxH+X+Y) holds colour $2.
has_colour() {
  "$convert" "$work/shot.png" -crop "$1" +repage -depth 8 -format "%c" histogram:info:- |
    grep -q "($2)"
}
# What the 800 x 800 window shows: the title's prompt; an intro line across the
# middle (and its going); the first level, the marker straight above the centre
# standing on the ground.
title_shown() { has_colour 400x60+200+475 "$TEXT"; }
intro_line_shown() { has_colour 600x30+100+375 "$TEXT"; }
intro_line_gone() { ! has_colour 300x30+100+375 "$TEXT" && ! has_colour 300x30+420+375 "$TEXT"; }
level_shown() { has_colour 16x400+392+0 "$ORANGE" && has_colour 16x400+392+0 "$GROUND"; }
# Starts the game in directory $1 and waits up to 20 s for its title screen.
start_at_title() {
  start_window "$1"
  poll 20 title_shown || fail "the title screen is not shown"
}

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

# Key $2 held until the check "${@:3}" passes on the screen, for at most $1
# seconds: a tap that went down and up between two updates would be lost, and
# on a busy machine an update can come long after the key went down.
press_until() {
  local seconds=$1 key=$2 seen=0
  shift 2
  xdotool keydown --window "$window" "$key"
  poll "$seconds" "$@" || seen=1
  xdotool keyup --window "$window" "$key"
  return $seen
}

# Escape, then the game must end with status 0 and nothing on its console.
escape_and_check_silent_exit() {
  xdotool key --window "$window" Escape
  wait_game
  [ "$status" -eq 0 ] || fail "exit status $status after Escape"
  [ ! -s "$work/out" ] || fail "stdout: $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
}

# --- The screen as a whole (the fullscreen and small-screen tests) -----------

# The game window's place on the screen, "WxH+X+Y".
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}'
}
# Waits up to $2 seconds for the window to be at geometry $1.
wait_geometry() {
  local end=$((SECONDS + $2))
  while [ $SECONDS -lt $end ]; do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# A screenshot of the whole screen: what can be seen of the window.
root_shot() { "$import" -window root "$work/shot.png"; }
# The box around every pixel of the screenshot that is not the clear grey or
# black (the screen beside the window), "WxH+X+Y".
content_box() {
  "$convert" "$work/shot.png" -fill black -opaque "rgb($GREY)" -fill white +opaque black -trim \
    -format "%wx%h%X%Y" info:
}
# The bars of a W x H screen ($1, $2) beside the centred square are the clear
# grey, and the title inside that square spans its whole width.
picture_centred() {
  local w=$1 h=$2 side bar
  side=$((w < h ? w : h))
  bar=$(((w - side) / 2))
  [ "$(colours_in "${bar}x${h}+0+0")" -eq 1 ] && [ "$(pixel 0 0)" = "$GREY" ] &&
    [ "$(colours_in "${bar}x${h}+$((w - bar))+0")" -eq 1 ] && [ "$(pixel $((w - 1)) 0)" = "$GREY" ] &&
    [[ "$(content_box)" == "${side}x"*"+${bar}+"* ]]
}
# Polls whole-screen screenshots for up to $1 seconds until the command in $2.. succeeds.
poll_root() {
  local end=$((SECONDS + $1))
  shift
  while [ $SECONDS -lt $end ]; do
    root_shot
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
# The title image is drawn in the 800 x 800 window (its orange marker).
title_drawn() { [ "$(pixel 400 575)" != "$GREY" ]; }

# On the title, on a W x H screen ($2, $3) with a window manager: the key $1
# switches to fullscreen, the picture centred with grey bars, and the key $4
# back to the 800 x 800 window.
toggle_fullscreen_and_back() {
  local w=$2 h=$3
  xdotool key --window "$window" "$1"
  wait_geometry "${w}x${h}+0+0" 20 || fail "$1 does not make the window fullscreen: $(geometry)"
  poll_root 20 picture_centred "$w" "$h" ||
    fail "after $1 the picture is not centred between grey bars: $(content_box)"
  [ -n "${GLIMMERWELL_TEST_KEEP:-}" ] && cp "$work/shot.png" "$GLIMMERWELL_TEST_KEEP.${w}x$h.png"
  xdotool key --window "$window" "$4"
  local end=$((SECONDS + 20))
  while [ $SECONDS -lt $end ] && [[ "$(geometry)" != 800x800+* ]]; do sleep 0.1; done
  [[ "$(geometry)" == 800x800+* ]] || fail "$4 does not bring the 800 x 800 window back: $(geometry)"
}
