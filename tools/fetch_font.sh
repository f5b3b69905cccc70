#!/usr/bin/env bash
# Fetches Fira Sans Regular (SIL Open Font License 1.1) from the npm package
# @expo-google-fonts/fira-sans and stores it under the name the game opens.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent @expo-google-fonts/fira-sans@0.4.1 >/dev/null && tar xzf ./*.tgz)
cp "$tmp/package/400Regular/FiraSans_400Regular.ttf" "$here/assets/fonts/FiraSans-Regular.ttf"
cp "$tmp/package/LICENSE_FONT" "$here/assets/fonts/OFL.txt"
