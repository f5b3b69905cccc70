#!/usr/bin/env bash
# Writes <folder>/sw.js, the page's service worker (web/sw.js), with the list
# of the page's files in the folder and their version, a hash of all of them,
# in its cache's name: a new build that changes any file is a new worker,
# which replaces the files a player's browser keeps. Run by tools/web/build.sh
# once every other file is in place.
# Usage: tools/web/service_worker.sh <folder>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=$1
files=$(cd "$folder" && find . -maxdepth 1 -type f ! -name sw.js -printf '%P\n' | LC_ALL=C sort)
version=$(cd "$folder" && sha256sum $files | sha256sum | cut -c1-16)
list=$(printf '"%s", ' $files)
sed -e "s/@VERSION@/$version/" -e "s/@FILES@/${list%, }/" "$root/web/sw.js" > "$folder/sw.js"
