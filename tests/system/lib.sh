# Shared by the system tests: a private Xvfb, the game started in a directory
# with its output captured, screenshots and pixel reads. Source it after
# setting $game (the binary) and $test_name.
convert=/usr/bin/convert
import=/usr/bin/import

work=$(mktemp -d /tmp/glimmerwell-$test_name.XXXXXX)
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

# A key held long enough for an update to see it (a tap between two updates is lost).
press() {
  xdotool keydown --window "$window" "$1"
  sleep 0.1
  xdotool keyup --window "$window" "$1"
}

# Escape, then the game must end with status 0 and nothing on its console.
escape_and_check_silent_exit() {
  xdotool key --window "$window" Escape
  wait_game
  [ "$status" -eq 0 ] || fail "exit status $status after Escape"
  [ ! -s "$work/out" ] || fail "stdout: $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
}
