#!/usr/bin/env bash
# Installs the Debian 12 packages Glimmerwell needs to build, run and test, if any are missing.
# This is the one list of them; both README commands call it.
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ make pkg-config
  # libraries
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libfreetype-dev libpng-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick x11-utils desktop-file-utils libglib2.0-bin
  # asset generators
  sox lame python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
