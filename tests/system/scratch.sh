# shellcheck shell=bash
# What the tests that need no screen share: a scratch directory $work, removed
# on the way out with the process in $child_pid (if any) stopped; fail(); and
# the one waiting loop. Usage: source scratch.sh <test name>
work=$(mktemp -d "/tmp/glimmerwell-$1.XXXXXX")
child_pid=""
cleanup() {
  [ -n "$child_pid" ] && kill "$child_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=wait.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
