#!/bin/sh
# Starts Glimmerwell from its data directory, which it reads its sounds and
# font relative to, so it runs from a desktop entry or from any shell.
# Installed as <prefix>/bin/glimmerwell: the game is then
# <prefix>/libexec/glimmerwell/glimmerwell and its data <prefix>/share/glimmerwell.
# tools/play.sh passes the build's game and the checkout instead:
#   launcher.sh [game binary] [data directory]
#
# A machine with no sound output at all (no ALSA playback device, no PulseAudio
# or PipeWire server) would stop the game at its sound system, so there it
# plays silently on SDL's dummy audio driver and says so in one line. A sound
# device that exists but cannot be opened still stops the game with its own
# message. An SDL_AUDIODRIVER already set is left as it is.
set -eu

here=$(dirname "$(readlink -f "$0")")
game=${1:-$here/../libexec/glimmerwell/glimmerwell}
data=${2:-$here/../share/glimmerwell}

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
