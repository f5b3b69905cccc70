#!/usr/bin/env bash
# Installing as a user would, without root: CMake's install step into a
# temporary prefix gives the launcher, the game, its data, a desktop entry that
# starts the launcher and a 512x512 icon. The installed launcher, started from
# an unrelated directory under Xvfb, shows the title in a window that carries
# the icon; Escape ends it with status 0 and nothing printed. Started the same
# way on a machine without any sound output, the game plays silently and the
# launcher's one line is all that is printed. Removing the files that
# install_manifest.txt lists then leaves no file behind.
# Usage: install_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

built_game=$(realpath "$1")
build_dir=$(dirname "$built_game")

test_name=install-test
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# --- The install step and what it leaves -------------------------------------
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
for file in bin/glimmerwell libexec/glimmerwell/glimmerwell \
            share/glimmerwell/assets/audio/jump.mp3 \
            share/glimmerwell/assets/fonts/FiraSans-Regular.ttf \
            share/glimmerwell/assets/levels/level_10.png \
            share/glimmerwell/assets/textures/title.png \
            share/glimmerwell/assets/icons/glimmerwell.png \
            share/applications/glimmerwell.desktop \
            share/icons/hicolor/512x512/apps/glimmerwell.png; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/glimmerwell" ] || fail "the launcher is not executable"
desktop=$prefix/share/applications/glimmerwell.desktop
grep -qx "Exec=\"$prefix/bin/glimmerwell\"" "$desktop" || fail "the desktop entry does not start the launcher: $(cat "$desktop")"
grep -qx "Icon=glimmerwell" "$desktop" || fail "the desktop entry names no icon"
grep -qx "Type=Application" "$desktop" || fail "the desktop entry is not an application"
[ "$(/usr/bin/identify -format %wx%h "$prefix/share/icons/hicolor/512x512/apps/glimmerwell.png")" = 512x512 ] ||
  fail "the icon is not 512x512"

# --- Started from elsewhere --------------------------------------------------
game=$prefix/bin/glimmerwell
mkdir -p "$work/elsewhere"
start_game "$work/elsewhere"
window=$(find_window)
[ -n "$window" ] || fail "no window titled Glimmerwell"
poll title_shown || fail "the title screen is not shown"
# The window carries the 512x512 icon shrunk to 256x256, the most desktops show.
# X holds it as its width and height, then the pixels (xprop draws no icon this
# large in text, so its numbers are read).
icon_size=$(xprop -id "$window" -notype 32c _NET_WM_ICON | cut -d= -f2 | tr -d ' ' | cut -d, -f1,2)
[ "$icon_size" = 256,256 ] || fail "the window has no 256x256 icon: '$icon_size'"
escape_and_check_silent_exit

# --- On a machine without sound output ----------------------------------------
mkdir -p "$work/no-snd" "$work/no-runtime"
unset SDL_AUDIODRIVER
export GLIMMERWELL_ALSA_DEVICES=$work/no-snd XDG_RUNTIME_DIR=$work/no-runtime
start_game "$work/elsewhere"
export SDL_AUDIODRIVER=dummy
unset GLIMMERWELL_ALSA_DEVICES XDG_RUNTIME_DIR
window=$(find_window)
[ -n "$window" ] || fail "no window titled Glimmerwell without sound output"
poll title_shown || fail "the title screen is not shown without sound output"
xdotool key --window "$window" Escape
wait_game
[ "$status" -eq 0 ] || fail "exit status $status without sound output: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "stdout: $(cat "$work/out")"
[ "$(cat "$work/err")" = "Glimmerwell plays without sound: this machine has no sound output (no ALSA sound card, no PulseAudio or PipeWire server)." ] ||
  fail "without sound output the launcher printed: $(cat "$work/err")"

# --- Uninstalling --------------------------------------------------------------
xargs -d '\n' rm -f <"$build_dir/install_manifest.txt"
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "left after removing the listed files: $left"

echo "install_test: all checks passed"
