# Shared by the CPU benchmarks: a private Xvfb with SDL's dummy sound, a work
# directory removed at exit (with the process in $pid killed), and a process's
# CPU time. Source it after `set -euo pipefail`; the screen is 1024 x 1024
# unless $screen_size (WxH) says otherwise, and start_display gives another.
work=$(mktemp -d /tmp/glimmerwell-bench.XXXXXX)
xvfb_pids=()
wm_pids=()
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  for p in "${wm_pids[@]}" "${xvfb_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an Xvfb with a screen of $1 (WxH) on a free display, and points
# DISPLAY at it; with a second argument `wm`, also the window manager openbox
# on it (desktop fullscreen needs one).
start_display() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$work/display")"
  [ "${2:-}" = wm ] || return 0
  openbox >/dev/null 2>&1 &
  wm_pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  exit 1
}

start_display "${screen_size:-1024x1024}"
export SDL_AUDIODRIVER=dummy
ticks_per_second=$(getconf CLK_TCK)

# Clock ticks of CPU (user and system) process $1 has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU seconds per second from ticks $1 to $2 over $3 seconds.
cpu_per_second() {
  awk -v t=$(($2 - $1)) -v hz="$ticks_per_second" -v s="$3" 'BEGIN { printf "%.4f", t / hz / s }'
}

# The load average over the last minute, five and fifteen.
load() { cut -d' ' -f1-3 /proc/loadavg; }
