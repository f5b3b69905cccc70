# shellcheck shell=bash
# The one waiting loop of the system tests, with its patience. Sourced by
# lib.sh and by the tests that need no screen.
#
# Every wait is for something the screen or the game shows, never a fixed
# time, and allows PATIENCE seconds: beside six busy loops on two cores the
# game's own two-second fade took twenty.
PATIENCE=${GLIMMERWELL_TEST_PATIENCE:-120}  # seconds, for any one wait

# Runs the command in $2.. until it succeeds, for at most $1 seconds. False if
# it never succeeded.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}
