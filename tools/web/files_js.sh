#!/usr/bin/env bash
# Writes <folder>/files.js, the page's list of the game's files with each
# one's size in bytes, from the files in the folder: the page downloads them
# with one progress bar and checks that each arrived whole. Run by
# tools/web/build.sh, and by tools/web/replay_site.sh for the replay page.
# Usage: tools/web/files_js.sh <folder>
set -euo pipefail
folder=$1
{
  echo "// The game's files, each one's size in bytes: the page downloads them with"
  echo "// one progress bar and checks that each arrived whole."
  echo "window.GLIMMERWELL_FILES = {"
  for f in glimmerwell.js glimmerwell.wasm glimmerwell.data; do
    echo "  \"$f\": $(stat -c %s "$folder/$f"),"
  done
  echo "};"
} > "$folder/files.js"
