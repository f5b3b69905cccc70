#!/usr/bin/env bash
# Builds the browser version into out/web/: index.html (and its icon.png,
# keys.js, the game's keys, touch.js, the touch controls, and files.js, the
# sizes of the next three), glimmerwell.js, glimmerwell.wasm and
# glimmerwell.data (the assets), and what makes the page installable on a
# phone: manifest.webmanifest and sw.js, the service worker that keeps the
# files for playing offline, versioned by their hash. Installs what is missing
# first, and builds the libraries once (tools/web/libs.sh keeps them in a cache).
# Serve the folder with tools/web/serve.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/tools/deps.sh" web
prefix=$("$root/tools/web/libs.sh")
export NODE_PATH=/usr/share/nodejs   # em++ needs Debian's acorn
# ccache, where there is one, keeps the compiled sources across fresh clones.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S "$root" -B "$root/out/web-build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DGLIMMERWELL_WEB_PREFIX="$prefix" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/out/web-build" --target glimmerwell -j "$(nproc)" >/dev/null
mkdir -p "$root/out/web"
cp "$root/web/index.html" "$root/web/touch.js" "$root/web/manifest.webmanifest" \
  "$root/out/web-build/glimmerwell".{js,wasm,data} \
  "$root/out/web-build/keys.js" "$root/out/web/"
cp "$root/assets/icons/glimmerwell.png" "$root/out/web/icon.png"
# The game's files and their sizes, which the page downloads with one
# progress bar and checks whole.
"$root/tools/web/files_js.sh" "$root/out/web"
# Last, as it lists every other file and hashes them.
"$root/tools/web/service_worker.sh" "$root/out/web"
