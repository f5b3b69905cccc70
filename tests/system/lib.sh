# Shared by the system tests: a private Xvfb, the game started in a directory
# with its output captured, screenshots and pixel reads. Source it after
# setting $game (the binary), $test_name and, for assets_with, $source_dir.
# Waits go through wait_until (wait.sh). A failure says what the last
# screenshot showed and keeps it as out/system-test-shots/$test_name.png.
# shellcheck source=wait.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
convert=/usr/bin/convert
import=/usr/bin/import
kept_shots=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/out/system-test-shots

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

# The colours of the screenshot's region $1 (WxH+X+Y), one line each with its
# count of pixels: "  COUNT: (R,G,B) ...".
histogram() {
  "$convert" "$work/shot.png" -crop "$1" +repage -depth 8 -format "%c" histogram:info:- 2>/dev/null
}
# What the last screenshot shows: its size and its commonest colours, with
# their share of its pixels.
last_seen() {
  [ -f "$work/shot.png" ] || { echo "no screenshot was taken"; return; }
  local counts
  counts=$(histogram 100%x100%+0+0 | sed -E 's/^ *([0-9]+): \( *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2,\3,\4/' |
    sort -rn) || true
  awk -v size="$("$convert" "$work/shot.png" -format "%wx%h" info: 2>/dev/null)" '
    NR <= 4 { split(size, s, "x"); n = s[1] * s[2]; line = line sep $2 sprintf(" %.1f%%", 100 * $1 / n); sep = ", " }
    END { print size " pixels, commonest colours " line }' <<<"$counts"
}

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$work/shot.png" ]; then
    mkdir -p "$kept_shots"
    cp "$work/shot.png" "$kept_shots/$test_name.png"
    echo "  last screenshot: $(last_seen); kept as $kept_shots/$test_name.png" >&2
    [ -n "${GLIMMERWELL_TEST_KEEP:-}" ] && cp "$work/shot.png" "$GLIMMERWELL_TEST_KEEP"
  fi
  exit 1
}

# Xvfb picks a free display itself and reports it once it is ready.
# The screen's size: $screen_size (WxH) if set before sourcing.
Xvfb -displayfd 3 -screen 0 "${screen_size:-1024x1024}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_until "$PATIENCE" test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

# A window manager on the display (desktop fullscreen needs one), until the test ends.
wm_running() { [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id"* ]]; }
start_window_manager() {
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  wait_until "$PATIENCE" wm_running || fail "openbox did not start"
}

# Starts the game in directory $1; its output goes to $work/out and $work/err.
start_game() {
  (cd "$1" && exec "$game" >"$work/out" 2>"$work/err") &
  game_pid=$!
}

game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
# Waits for the game to end; sets $status.
wait_game() {
  wait_until "$PATIENCE" game_ended || fail "the game did not end"
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
}

# The game's window, once it exists. A search walks every window on the
# screen, and one that goes while it looks (SDL makes and drops a window of
# its own as it starts; a game that has just ended may still be leaving) ends
# that search with an X error ("BadWindow"): it is simply tried again.
window_titled_glimmerwell() {
  found=$(xdotool search --name '^Glimmerwell$' 2>/dev/null | head -n 1) || true
  [ -n "$found" ]
}
find_window() {
  found=""
  wait_until "$PATIENCE" window_titled_glimmerwell || true
  echo "$found"
}
# Starts the game in directory $1 and sets $window to its window.
start_window() {
  start_game "$1"
  window=$(find_window)
  [ -n "$window" ] || fail "no window titled Glimmerwell: $(cat "$work/err")"
}

# A screenshot of the window (a test that watches the whole screen sets
# shot=root_shot).
window_shot() { "$import" -window "$window" "$work/shot.png"; }
root_shot() { "$import" -window root "$work/shot.png"; }
shot() { "${shooter:-window_shot}"; }
pixel() { "$convert" "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
colours_in() { "$convert" "$work/shot.png" -crop "$1" +repage -format "%k" info:; }

GREY=80,80,80
TEXT=249,249,249
ORANGE=255,158,15
GROUND=60,160,208

# Whether the screenshot's region $1 (WxH+X+Y) holds colour $2. The whole
# histogram is read before it is searched: a search that stopped at the first
# match could end convert, still writing, by SIGPIPE, and under pipefail the
# match would count as a failure (a region of the title's gradients has
# thousands of colours, more than a pipe holds).
has_colour() {
  local colours
  colours=$(histogram "$1") || return 1
  [[ "$colours" == *"($2)"* ]]
}
# What the 800 x 800 window shows: the title's prompt; an intro line across the
# middle (and its going); the first level, the marker straight above the centre
# standing on the ground.
title_shown() { has_colour 400x60+200+475 "$TEXT"; }
intro_line_shown() { has_colour 600x30+100+375 "$TEXT"; }
intro_line_gone() { ! has_colour 300x30+100+375 "$TEXT" && ! has_colour 300x30+420+375 "$TEXT"; }
level_shown() { has_colour 16x400+392+0 "$ORANGE" && has_colour 16x400+392+0 "$GROUND"; }
# Grey but for the intro's marker, which falls down the middle column: the
# title has faded out and no text shows.
grey_but_marker() {
  [ "$(colours_in 380x800+0+0)" -eq 1 ] && [ "$(colours_in 380x800+420+0)" -eq 1 ] &&
    [ "$(pixel 5 5)" = "$GREY" ]
}

# A screenshot, then the check in $1..
shot_shows() {
  shot
  "$@"
}
# Takes screenshots until the check in $1.. passes on one, for at most PATIENCE seconds.
poll() { wait_until "$PATIENCE" shot_shows "$@"; }

# The picture has stayed the same over the last few screenshots (taken by
# poll): whatever was moving has come to rest.
SHOTS_AT_REST=4
same_shots=0
at_rest() {
  if [ -f "$work/rest.png" ] &&
     [ "$("$convert" "$work/rest.png" "$work/shot.png" -metric AE -compare -format "%[distortion]" info: 2>/dev/null)" = 0 ]; then
    same_shots=$((same_shots + 1))
  else
    same_shots=1
    cp "$work/shot.png" "$work/rest.png"
  fi
  [ "$same_shots" -ge "$SHOTS_AT_REST" ]
}
# The picture differs from the one saved as $1.
changed_from() {
  [ "$("$convert" "$1" "$work/shot.png" -metric AE -compare -format "%[distortion]" info: 2>/dev/null)" != 0 ]
}

# A directory $work/$1 to run the game in: the real assets, linked, but for
# the file $2 (a path under assets/), made by the command $3.. given its path
# (cp SOURCE, mkfifo, ln -s /dev/zero, truncate -s 2G). Prints the directory.
assets_with() {
  local dir=$work/$1 file=$2 part entry
  shift 2
  part=$(cut -d/ -f2 <<<"$file")
  mkdir -p "$dir/assets/$part"
  for entry in "$source_dir"/assets/*; do
    [ "$(basename "$entry")" = "$part" ] || ln -s "$entry" "$dir/assets/"
  done
  for entry in "$source_dir/assets/$part"/*; do
    [ "assets/$part/$(basename "$entry")" = "$file" ] || ln -s "$entry" "$dir/assets/$part/"
  done
  "$@" "$dir/$file"
  echo "$dir"
}

# Starts the game in directory $1 and waits for its title screen.
start_at_title() {
  start_window "$1"
  poll title_shown || fail "the title screen is not shown"
}

# Key $1 held until the check "${@:2}" passes on the screen: a tap that went
# down and up between two updates would be lost, and on a busy machine an
# update can come long after the key went down.
press_until() {
  local key=$1 seen=0
  shift
  xdotool keydown --window "$window" "$key"
  poll "$@" || seen=1
  xdotool keyup --window "$window" "$key"
  return $seen
}

# Until the check in $1.. passes (the first level shows), Enter on each intro
# line that shows, held until it goes. A line left alone also goes by itself,
# and on a busy machine one may come and go between two screenshots: the
# lines are not counted, but $lines_ended says how many Enter ended. The whole
# intro is five lines of four seconds and a fade: it may take a few waits.
lines_ended=0
level_reached_or_line_ended() {
  shot
  "$@" && return 0
  if intro_line_shown; then
    press_until Return intro_line_gone || fail "Enter does not end the intro line shown"
    lines_ended=$((lines_ended + 1))
  fi
  return 1
}
enter_through_intro() {
  lines_ended=0
  wait_until $((3 * PATIENCE)) level_reached_or_line_ended "$@"
}

# Enter on the title, then through the intro until level 1 shows.
play_to_level_1() {
  press_until Return intro_line_shown || fail "the intro's first line does not show"
  enter_through_intro level_shown || fail "the first level is not shown with its ground and marker"
}

# Escape, then the game must end with status 0 and nothing on its console.
escape_and_check_silent_exit() {
  xdotool key --window "$window" Escape
  wait_game
  [ "$status" -eq 0 ] || fail "exit status $status after Escape: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "stdout: $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
}

# --- The screen as a whole (the fullscreen and small-screen tests) -----------

# The game window's place on the screen, "WxH+X+Y".
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}'
}
# Whether the window's geometry matches the pattern $1.
# shellcheck disable=SC2053 # $1 is a pattern
geometry_is() { [[ "$(geometry)" == $1 ]]; }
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
# The title image is drawn in the 800 x 800 window (its orange marker).
title_drawn() { [ "$(pixel 400 575)" != "$GREY" ]; }

# On the title, on a W x H screen ($2, $3) with a window manager: the key $1
# switches to fullscreen, the picture centred with grey bars, and the key $4
# back to the 800 x 800 window.
toggle_fullscreen_and_back() {
  local w=$2 h=$3
  xdotool key --window "$window" "$1"
  wait_until "$PATIENCE" geometry_is "${w}x${h}+0+0" || fail "$1 does not make the window fullscreen: $(geometry)"
  shooter=root_shot poll picture_centred "$w" "$h" ||
    fail "after $1 the picture is not centred between grey bars: $(content_box)"
  [ -n "${GLIMMERWELL_TEST_KEEP:-}" ] && cp "$work/shot.png" "$GLIMMERWELL_TEST_KEEP.${w}x$h.png"
  xdotool key --window "$window" "$4"
  wait_until "$PATIENCE" geometry_is "800x800+*" || fail "$4 does not bring the 800 x 800 window back: $(geometry)"
}
