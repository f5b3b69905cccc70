#!/usr/bin/env bash
# Synthesises the game's seven sound effects with sox and encodes them as MP3 with lame,
# into assets/audio/. Every effect is mono, 22050 Hz (the mixer's rate), under a second,
# faded in and out so it starts and ends without a click, and normalised to a fixed peak
# that leaves the decoded MP3 clear of clipping at full volume.
# Usage: tools/make_sounds.sh [repository root]   (default: this script's parent directory)
# Needs sox and lame (Debian packages). The output is the same on every run: sox -R seeds
# its noise and dither generators with a fixed value, and lame writes no time stamps.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
out="$root/assets/audio"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

RATE=22050      # Hz, the rate the game opens the mixer with
BITRATE=64      # kbit/s, constant bit rate
# Peaks in dBFS before encoding (MP3 adds up to about 1 dB). The steady tones are set
# lower than the short percussive ones so that all sound about equally loud.
PEAK_DB=-3        # crackle, whoosh
BLIP_PEAK_DB=-8   # the two jumps, played often, with much more energy per peak
QUIET_PEAK_DB=-40 # the near-silent jump
# Effects that can sound at once add up in the mixer, which clips above full scale: a
# jump and a death start in the same update, a death can follow a chime at once, and
# the whoosh is still fading when the player, back at the start half a second later,
# can die. The quack's peak is what leaves every such pair at most -1 dBFS summed at
# its worst offset (tests/unit/asset_sounds_test.cpp works them out): at -3 dBFS a
# jump and a death together clipped.
QUACK_PEAK_DB=-6
# The balance between the checkpoint's chime and the goal's whoosh: reaching a goal is
# the bigger moment, so the whoosh must sound at least as loud as the chime. A pure
# chime carries far more energy per peak than a noise whoosh, and it is played often
# (a checkpoint row can store several cells in a moment, stacking chimes), so the
# chime peaks lower, like the jumps; the whoosh keeps the full peak and gets a
# brighter sweep and a clearer whistle. Measured as the loudest 100 ms, A-weighted,
# on the decoded files (tests/unit/asset_sounds_test.cpp): whoosh -13.0 dB, chime
# -14.8 dB (they were -16.3 and -9.8).
CHIME_PEAK_DB=-8

# sox with repeatable random numbers.
sx() { sox -R "$@"; }

# Synthesises <work>/<file> as 16-bit mono at the mixer's rate; the rest are sox effects.
gen() {
  local file=$1; shift
  sx -n -r "$RATE" -c 1 -b 16 "$work/$file" "$@"
}

# Mixes inputs, each delayed, at their own levels:
# mix <out> <file> <delay s> [<file> <delay s>] ...
mix() {
  local dst=$1; shift
  local args=()
  while [ $# -gt 0 ]; do
    sx "$work/$1" "$work/$1.delayed.wav" pad "$2" 0
    args+=(-v 1 "$work/$1.delayed.wav")
    shift 2
  done
  sx -m "${args[@]}" "$work/$dst"
}

# Applies effects to <work>/<file> in place: shape <file> <effect> ...
shape() {
  local file=$1; shift
  sx "$work/$file" "$work/$file.shaped.wav" "$@"
  mv "$work/$file.shaped.wav" "$work/$file"
}

# Normalises <work>/<name>.wav to a peak (dBFS) and encodes assets/audio/<name>.mp3.
finish() {
  local name=$1 peak=$2
  shape "$name.wav" gain -n "$peak"
  lame --quiet --noreplaygain -m m -b "$BITRATE" "$work/$name.wav" "$out/$name.mp3"
}

# chiuss (checkpoint): a soft two-note chime, E6 and then B6 a fifth above, 0.12 s apart.
# Each note is a sine with a quiet octave partial, a gentle 8 ms onset and a long
# logarithmic decay.
gen e6.wav synth 0.45 sine %19 gain -6 fade q 0.008 fade t 0 -0 0.44 fade t 0 -0 0.44
gen e7.wav synth 0.25 sine %31 gain -20 fade q 0.008 fade t 0 -0 0.24 fade t 0 -0 0.24
gen b6.wav synth 0.62 sine %26 gain -7 fade q 0.008 fade t 0 -0 0.61 fade t 0 -0 0.61
gen b7.wav synth 0.30 sine %38 gain -21 fade q 0.008 fade t 0 -0 0.29 fade t 0 -0 0.29
mix chiuss.wav e6.wav 0 e7.wav 0 b6.wav 0.12 b7.wav 0.12
finish chiuss "$CHIME_PEAK_DB"

# cuack (death): a low, comic quack. A buzzy sawtooth glides up for 0.06 s and then
# down from 213 to 110 Hz; a 36 Hz tremolo adds the rasp. It must not sound like the
# jump, which a death often follows at once: the jump's energy lies between 600 and
# 1200 Hz and above, so the quack is kept well below it, its spectral centroid more
# than an octave lower (about 520 Hz against the jump's 1400). Band limits around a
# boost at 480 Hz give it a hollow, nasal voice there: high-passed at 250 Hz, since the
# ear hears the fundamental below it faintly and it would only add peak, and low-passed
# at 800 Hz. The first glide is exactly 10 cycles long, so the second starts in phase
# and the join does not click.
gen q1.wav synth 0.06 sawtooth 120:213.333 gain -12
gen q2.wav synth 0.26 sawtooth 213.333:110 gain -12
sx "$work/q1.wav" "$work/q2.wav" "$work/cuack.wav" \
  tremolo 36 20 highpass 250 highpass 250 lowpass 800 lowpass 800 equalizer 480 1q +6 \
  fade q 0.012 -0 0.1
finish cuack "$QUACK_PEAK_DB"

# jump: a short rising blip, a narrow square wave sweeping from 330 to 780 Hz,
# softened by a low-pass filter.
gen jump.wav synth 0.15 square 330:780 0 0 25 gain -12 highpass 120 lowpass 2400 \
  fade q 0.004 -0 0.06
finish jump "$BLIP_PEAK_DB"

# jump_2: a second, rounder blip in two steps ("bi-bip"): two triangle-wave sweeps,
# the second a fifth higher, 0.09 s apart.
gen j2a.wav synth 0.07 triangle 520:880 gain -12 fade q 0.004 -0 0.03
gen j2b.wav synth 0.11 triangle 780:1320 gain -12 fade q 0.004 -0 0.06
mix jump_2.wav j2a.wav 0 j2b.wav 0.09
finish jump_2 "$BLIP_PEAK_DB"

# jump_silent: the jump's sweep as a pure sine, far below the others.
gen jump_silent.wav synth 0.15 sine 330:780 gain -12 fade q 0.01 -0 0.06
finish jump_silent "$QUIET_PEAK_DB"

# riss: a crackle. White noise is gated so that only its rare near-full-scale samples
# pass (about 200 a second) and filters turn each into a short tick; multiplying by
# slow random noise makes the ticks come in uneven bursts. A quiet band of hiss lies
# under them, and the whole swells and dies away.
gen ticks.wav synth 0.55 whitenoise compand 0,0 -90,-90,-0.05,-90,-0.04,-0.04,0,0 \
  gain -6 highpass 700 lowpass 5500
gen bursts.wav synth 0.55 brownnoise lowpass 25 gain -n -1
sx -T "$work/ticks.wav" "$work/bursts.wav" "$work/crackle.wav"
gen hiss.wav synth 0.55 pinknoise gain -12 bandpass 3000 0.7q tremolo 17 60 gain -24
mix riss.wav crackle.wav 0 hiss.wav 0
shape riss.wav fade q 0.03 -0 0.3
finish riss "$PEAK_DB"

# zoom: a rising whoosh. Low-pass noise (a band below 350 Hz) is multiplied by a sine
# that sweeps from 200 to 2400 Hz, which moves the noise band up with it; a quieter sine
# sweep gives it a tone. Half-sine fades make it swell and pass.
gen band.wav synth 0.7 pinknoise gain -6 lowpass 350 lowpass 350
gen carrier.wav synth 0.7 sine 200/2400
sx -T "$work/band.wav" "$work/carrier.wav" "$work/whoosh.wav"
gen whistle.wav synth 0.7 sine 300/2400 gain -22
mix zoom.wav whoosh.wav 0 whistle.wav 0
shape zoom.wav fade h 0.4 -0 0.3
finish zoom "$PEAK_DB"
