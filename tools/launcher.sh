#!/bin/sh
# Starts Glimmerwell from its data directory, which it reads its sounds and
# font relative to, so it runs from a desktop entry or from any shell.
# Installed as <prefix>/bin/glimmerwell: the game is then
# <prefix>/libexec/glimmerwell/glimmerwell and its data <prefix>/share/glimmerwell.
# tools/play.sh names the build's game and the checkout instead, in
# GLIMMERWELL_GAME and GLIMMERWELL_DATA.
#
# The game takes no arguments. Anything given is refused with one usage line
# and status 2, so that a mistyped option or a word after the command is never
# run as a program.
#
# A machine with no sound output at all (no ALSA playback device, no PulseAudio
# or PipeWire server) would stop the game at its sound system, so there it
# plays silently on SDL's dummy audio driver and says so in one line. A sound
# device that exists but cannot be opened still stops the game with its own
# message. An SDL_AUDIODRIVER already set is left as it is.
set -eu

if [ $# -gt 0 ]; then
  echo "usage: $(basename "$0")   (no arguments: the game opens its own window)" >&2
  exit 2
fi

here=$(dirname "$(readlink -f "$0")")
game=${GLIMMERWELL_GAME:-$here/../libexec/glimmerwell/glimmerwell}
data=${GLIMMERWELL_DATA:-$here/../share/glimmerwell}

# ALSA's device nodes; only the tests look elsewhere.
alsa_devices=${GLIMMERWELL_ALSA_DEVICES:-/dev/snd}

has_sound_output() {
  for device in "$alsa_devices"/pcmC*D*p; do
    [ -e "$device" ] && return 0
  done
  [ -n "${PULSE_SERVER:-}" ] && return 0
  for socket in "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" \
                "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/${PIPEWIRE_REMOTE:-pipewire-0}" \
                /run/pulse/native /var/run/pulse/native; do
    [ -S "$socket" ] && return 0
  done
  return 1
}

if [ -z "${SDL_AUDIODRIVER:-}" ] && ! has_sound_output; then
  echo "Glimmerwell plays without sound: this machine has no sound output (no ALSA sound card, no PulseAudio or PipeWire server)." >&2
  export SDL_AUDIODRIVER=dummy
fi

cd "$data"
exec "$game"
