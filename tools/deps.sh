#!/usr/bin/env bash
# Installs the Debian 12 packages Glimmerwell needs to build, run and test, if any are missing.
# This is the one list of them; both README commands call it. `deps.sh web` adds what
# the browser version and its tests need (tools/web/build.sh, tools/test.sh);
# `deps.sh package` adds to those what the packages and their checks need
# (tools/package.sh, tools/test.sh).
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ make pkg-config
  # libraries
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libfreetype-dev libpng-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick x11-utils desktop-file-utils libglib2.0-bin openbox
  # asset generators
  sox lame python3
)
WEB_PACKAGES=(
  # the browser version: Emscripten, and dpkg-dev for `apt-get source` (tools/web/libs.sh)
  emscripten dpkg-dev
  # its tests and benchmarks: Debian's Chromium driven by puppeteer-core from npm
  chromium
)
PACKAGE_PACKAGES=(
  # the packages: dpkg-shlibdeps and dpkg-buildflags, the browser version's zip
  dpkg-dev zip
  # their checks: lintian, AppStream's validator, the zip unpacked, the manual page read
  lintian appstream unzip man-db groff-base
)
case "${1:-}" in
  web) PACKAGES+=("${WEB_PACKAGES[@]}") ;;
  package) PACKAGES+=("${WEB_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of node and as its own package with Debian's.
if [ -n "${1:-}" ] && ! command -v npm >/dev/null; then missing+=(npm); fi
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
