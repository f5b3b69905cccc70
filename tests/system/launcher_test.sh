#!/usr/bin/env bash
# The launcher (tools/launcher.sh, installed as bin/glimmerwell) looks for any
# sound output before it starts the game: with none at all (no ALSA playback
# device, no PulseAudio or PipeWire server) it starts the game on SDL's dummy
# audio driver and says so in one line; with any of them, or with a driver the
# user chose, it starts the game as it is and prints nothing. Either way the
# game starts in the data directory. The game takes no arguments: any argument
# is refused with one usage line and status 2, and nothing is started. A
# stand-in game reports what it was given.
# Usage: launcher_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

source_dir=$(realpath "$2")
launcher=$source_dir/tools/launcher.sh
work=$(mktemp -d /tmp/glimmerwell-launcher-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=refuses_arguments.sh
source "$(dirname "$0")/refuses_arguments.sh"

SILENT_LINE="Glimmerwell plays without sound: this machine has no sound output (no ALSA sound card, no PulseAudio or PipeWire server)."

# The system-wide PulseAudio sockets cannot be moved aside for a test.
if [ -S /run/pulse/native ] || [ -S /var/run/pulse/native ]; then
  echo "launcher_test: skipped, this machine runs a system-wide PulseAudio server"
  exit 77
fi

mkdir -p "$work/data"
cat >"$work/game" <<'GAME'
#!/bin/sh
echo "in $(pwd) with ${SDL_AUDIODRIVER:-no driver set}"
GAME
chmod +x "$work/game"

socket() {
  mkdir -p "$(dirname "$1")"
  perl -MSocket -e 'socket(my $s, PF_UNIX, SOCK_STREAM, 0) or die "$!"; bind($s, pack_sockaddr_un($ARGV[0])) or die "$!"' "$1"
}

# One case: a fresh ALSA device directory and runtime directory, `set_up` run
# in them, then the launcher with a clean environment plus the extra variables.
# Checks the game's report and what the launcher printed.
check() {
  local name=$1 set_up=$2 expect_driver=$3 expect_err=$4
  shift 4
  local alsa="$work/$name/snd" runtime="$work/$name/runtime"
  mkdir -p "$alsa" "$runtime"
  (cd "$work/$name" && eval "$set_up")
  env -i PATH="$PATH" HOME="$HOME" XDG_RUNTIME_DIR="$runtime" GLIMMERWELL_ALSA_DEVICES="$alsa" "$@" \
    GLIMMERWELL_GAME="$work/game" GLIMMERWELL_DATA="$work/data" "$launcher" >"$work/$name/out" 2>"$work/$name/err" ||
    fail "$name: the launcher failed: $(cat "$work/$name/err")"
  [ "$(cat "$work/$name/out")" = "in $work/data with $expect_driver" ] ||
    fail "$name: the game got '$(cat "$work/$name/out")', not 'in $work/data with $expect_driver'"
  [ "$(cat "$work/$name/err")" = "$expect_err" ] ||
    fail "$name: the launcher printed '$(cat "$work/$name/err")', not '$expect_err'"
}

# --- No sound output: silently, and one line that says why ------------------
check nothing ":" dummy "$SILENT_LINE"
check capture-only "touch snd/pcmC0D0c snd/controlC0" dummy "$SILENT_LINE"
check pulse-path-not-a-socket "mkdir -p runtime/pulse && touch runtime/pulse/native" dummy "$SILENT_LINE"

# --- Some sound output: the game as it is, nothing printed -------------------
check alsa-playback "touch snd/pcmC0D0p" "no driver set" ""
check alsa-second-card "touch snd/pcmC1D3p" "no driver set" ""
check pulseaudio "socket runtime/pulse/native" "no driver set" ""
check pipewire "socket runtime/pipewire-0" "no driver set" ""
check pipewire-elsewhere "socket runtime/other-pw" "no driver set" "" PIPEWIRE_REMOTE=other-pw
check pulse-server-named ":" "no driver set" "" PULSE_SERVER=tcp:localhost:4713

# --- A driver the user chose is kept, with or without sound output -----------
check chosen-driver ":" disk "" SDL_AUDIODRIVER=disk

# --- Arguments: refused, one usage line, status 2, nothing started -----------
for args in "--help" "sh" "-c id" "$work/game"; do
  refuses_arguments launcher.sh "$args" env -i PATH="$PATH" HOME="$HOME" GLIMMERWELL_GAME="$work/game" \
    GLIMMERWELL_DATA="$work/data" "$launcher"
done

echo "launcher_test: all checks passed"
