# Shared by the launcher and desktop-entry tests: the check that a launcher
# takes no arguments. Source it where $work and fail() are defined.
# Run with the words of $2 as its arguments, the launcher command $3.. ends
# with status 2, prints nothing on stdout and only its usage line, naming it
# $1, on stderr.
refuses_arguments() {
  local name=$1 args=$2 status=0
  shift 2
  # shellcheck disable=SC2086 # each case is a list of words
  "$@" $args >"$work/args-out" 2>"$work/args-err" || status=$?
  [ "$status" -eq 2 ] || fail "with arguments '$args' the launcher ended with status $status, not 2"
  [ ! -s "$work/args-out" ] || fail "with arguments '$args' something ran: $(cat "$work/args-out")"
  [ "$(cat "$work/args-err")" = "usage: $name   (no arguments: the game opens its own window)" ] ||
    fail "with arguments '$args' the launcher printed '$(cat "$work/args-err")'"
}
