# Shared by the CPU benchmarks: a private Xvfb with SDL's dummy sound, a work
# directory removed at exit (with the process in $pid killed), and a process's
# CPU time. Source it after `set -euo pipefail`.
work=$(mktemp -d /tmp/glimmerwell-bench.XXXXXX)
xvfb_pid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy
ticks_per_second=$(getconf CLK_TCK)

# Clock ticks of CPU (user and system) process $1 has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU seconds per second from ticks $1 to $2 over $3 seconds.
cpu_per_second() {
  awk -v t=$(($2 - $1)) -v hz="$ticks_per_second" -v s="$3" 'BEGIN { printf "%.4f", t / hz / s }'
}
