#!/usr/bin/env bash
# The installed desktop entry starts the game from any prefix. Installed into a
# prefix whose path holds the characters the desktop entry rules treat
# specially (", `, $, %, a space, ' and &), the entry passes
# desktop-file-validate, its Exec key names exactly the installed launcher when
# read by those rules, and that program, run, shows the title under Xvfb until
# Escape ends it with status 0. CMake's install takes no prefix with a
# backslash (or ';'), so the entry's escaping is also run alone for a path with
# backslashes and the others, a link there to the installed launcher, checked
# the same way and started by a desktop (GLib's `gio launch`). That path holds
# no '%': GLib looks for the program before it turns '%%' into '%', so it
# launches no program whose path holds one, however the entry is written.
# The installed launcher refuses arguments with one usage line and status 2.
# Usage: desktop_entry_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

built_game=$(realpath "$1")
build_dir=$(dirname "$built_game")
source_dir=$(realpath "$2")

test_name=desktop-entry-test
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=refuses_arguments.sh
source "$(dirname "$0")/refuses_arguments.sh"

# shellcheck disable=SC2016 # the dollar signs are part of the path
prefix=$work/'odd "quoted" $HOME `id` 100% %f it'"'"'s & more'
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
desktop=$prefix/share/applications/glimmerwell.desktop
launcher=$prefix/bin/glimmerwell
[ -x "$launcher" ] || fail "no launcher at $launcher"

# The words of the Exec key of desktop entry $1, read by the rules,
# independently of how it was written: the string escapes, then %% as %, then
# the words, quoted ones unescaped. Words are separated by NUL characters.
exec_words() {
  python3 - "$1" <<'PY'
import sys
line = next(l for l in open(sys.argv[1], encoding="utf-8").read().split("\n") if l.startswith("Exec="))
raw, value, i = line[len("Exec="):], "", 0
while i < len(raw):  # string escapes: \s \n \t \r \\
    if raw[i] == "\\" and i + 1 < len(raw):
        value += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(raw[i + 1], "\\" + raw[i + 1])
        i += 2
    else:
        value += raw[i]
        i += 1
words, word, quoted, i, started = [], "", False, 0, False
while i < len(value):
    c = value[i]
    if c == "%":
        if value[i + 1] != "%":
            sys.exit("field code %" + value[i + 1] + " in Exec")
        word, i, started = word + "%", i + 2, True
        continue
    if quoted:
        if c == "\\" and value[i + 1] in '"`$\\':
            word, i = word + value[i + 1], i + 2
            continue
        if c == '"':
            quoted = False
        else:
            word += c
    elif c == '"':
        quoted, started = True, True
    elif c == " ":
        if started:
            words.append(word)
        word, started = "", False
    else:
        word, started = word + c, True
    i += 1
if quoted:
    sys.exit("unterminated quote in Exec")
if started:
    words.append(word)
print("\0".join(words), end="")
PY
}

# The window found is no longer on the screen.
window_gone() { ! xwininfo -id "$window" >/dev/null 2>&1; }

# Desktop entry $1 must be valid and its Exec key must name $2 alone; then the
# game is started by $3: "run" runs that program, "gio" has GLib launch the entry.
check_entry() {
  local entry=$1 program=$2 how=$3 words
  desktop-file-validate "$entry" >"$work/validate" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/validate")"
  [ ! -s "$work/validate" ] || fail "desktop-file-validate warns: $(cat "$work/validate")"
  words=$(exec_words "$entry") || fail "the Exec key cannot be read: $(grep ^Exec= "$entry")"
  [ "$words" = "$program" ] ||
    fail "the Exec key names '$words', not '$program' ($(grep ^Exec= "$entry"))"

  if [ "$how" = run ]; then
    game=$program
    start_game "$work"
  else
    (cd "$work" && exec gio launch "$entry" >"$work/out" 2>"$work/err") &
    game_pid=$!
  fi
  window=$(find_window) || true
  [ -n "$window" ] || fail "no window from $(grep ^Exec= "$entry"): $(cat "$work/err")"
  poll title_shown || fail "the title screen is not shown"
  if [ "$how" = run ]; then
    escape_and_check_silent_exit
  else
    # gio has handed the game over and ended; the window must go with Escape.
    game_pid=$(xdotool getwindowpid "$window" 2>/dev/null || true)
    xdotool key --window "$window" Escape
    wait_until "$PATIENCE" window_gone || fail "the window stayed after Escape"
    game_pid=""
    [ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
  fi
}

# --- The installed entry ---------------------------------------------------------
check_entry "$desktop" "$launcher" run

# --- Backslashes too: the entry's escaping alone, for a link to the launcher -------
odd_dir=$work/'back\slash \"q\" $x `y` it'"'"'s & more'/bin
mkdir -p "$odd_dir"
ln -s "$launcher" "$odd_dir/glimmerwell"
cmake -DGLIMMERWELL_DESKTOP_IN="$source_dir/tools/glimmerwell.desktop.in" \
  -DGLIMMERWELL_DESKTOP_OUT="$work/backslash.desktop" -DGLIMMERWELL_LAUNCHER_PATH="$odd_dir/glimmerwell" \
  -P "$source_dir/tools/desktop_entry.cmake" >"$work/script.log" 2>&1 ||
  fail "tools/desktop_entry.cmake: $(cat "$work/script.log")"
check_entry "$work/backslash.desktop" "$odd_dir/glimmerwell" gio

# --- The installed launcher takes no arguments ------------------------------------
for args in "--help" "sh" "-c id"; do refuses_arguments glimmerwell "$args" "$launcher"; done

xargs -d '\n' rm -f <"$build_dir/install_manifest.txt"
echo "desktop_entry_test: all checks passed"
