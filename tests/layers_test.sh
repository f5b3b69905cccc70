#!/usr/bin/env bash
# The game's folders are layers: each may include only itself and the folders
# it stands on. The table below is the one picture of them (the README's code
# map draws it); an #include "folder/..." outside it fails this test, naming
# the file and the line.
#   core      nothing
#   drawing   core
#   world     core, drawing
#   player    core, drawing, world
#   game      core, drawing, world, player
#   platform  core, drawing (beside world, player and game: app joins them)
set -euo pipefail
src=${1:?usage: layers_test.sh <source directory>}/src
declare -A may=(
  [core]="core"
  [drawing]="core drawing"
  [world]="core drawing world"
  [player]="core drawing world player"
  [game]="core drawing world player game"
  [platform]="core drawing platform"
)
bad=0
for folder in "${!may[@]}"; do
  while IFS=: read -r file line text; do
    used=${text#*\"}
    used=${used%%/*}
    if [[ " ${may[$folder]} " != *" $used "* ]]; then
      echo "$file:$line: $folder includes $used: $text"
      bad=1
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "$src/$folder" || true)
done
exit "$bad"
