#!/usr/bin/env bash
# Makes the replay page's folder: the page's own files (from the folder given,
# out/web or an unpacked zip of it) with the program of the replay build
# (tests/web/replay_page.cpp: the game played through by the committed
# replays, built in out/web-build by tools/web/build.sh's configuration) and
# a files.js of its sizes, and its own service worker (sw.js, for its files). The browser tests and bench/web.sh measure the
# frames shown with it.
# Usage: tools/web/replay_site.sh <page folder> <output folder>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
page=$(realpath "$1")
out=$2
NODE_PATH=/usr/share/nodejs cmake --build "$root/out/web-build" --target replay_page -j "$(nproc)" >/dev/null
rm -rf "$out"
cp -r "$page" "$out"
cp "$root/out/web-build/replay_page/glimmerwell".{js,wasm,data} "$out/"
"$root/tools/web/files_js.sh" "$out"
"$root/tools/web/service_worker.sh" "$out"
