#!/usr/bin/env bash
# Builds the libraries the web version links (zlib, libpng, FreeType, SDL2,
# SDL2_mixer) with Emscripten from Debian's source packages, once: the result is
# kept in a cache folder named after the versions below, this script and the
# compiler, and a second run only prints where it is.
#
#   tools/web/libs.sh          prints the cache's prefix (include/, lib/) on stdout
#
# The cache lives under out/web-libs/ unless GLIMMERWELL_WEB_LIBS names another
# folder (CI keeps it outside the clone, so a fresh clone on a warm machine finds it).
# The sources come through a private apt configuration built from the system's
# own binary sources; the system's configuration is never changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

# Source packages, pinned: their versions are the cache's key.
SOURCES=(
  "zlib=1:1.2.13.dfsg-1"
  "libpng1.6=1.6.39-2+deb12u5"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-mixer=2.6.2+dfsg-2"
)

export NODE_PATH=/usr/share/nodejs   # em++ needs Debian's acorn
cache_root=${GLIMMERWELL_WEB_LIBS:-$root/out/web-libs}
key=$( { printf '%s\n' "${SOURCES[@]}"; cat "$0"; emcc --version | sed -n 1p; } | sha256sum | cut -c1-16)
dir=$cache_root/$key
prefix=$dir/prefix
if [ -f "$dir/done" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "web libs: $*" >&2; }
# Each library leaves a stamp when built: a run that was cut short goes on
# from the first library without one.
mkdir -p "$dir/apt/etc" "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial" "$dir/src" "$prefix"

# A private apt configuration: the system's binary sources as source entries,
# with its own lists and cache.
apt_conf=$dir/apt/apt.conf
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '/^Types:/ { if ($0 ~ /deb([^-]|$)/) print "Types: deb-src"; else print; next } { print }' "$f"
    echo
  done
} > "$dir/apt/etc/system.sources"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > "$dir/apt/etc/system.list"
fi
cat > "$apt_conf" <<CONF
Dir::Etc::sourcelist "$dir/apt/etc/system.list";
Dir::Etc::sourceparts "$dir/apt/etc";
Dir::State::Lists "$dir/apt/lists";
Dir::Cache "$dir/apt/cache";
CONF
touch "$dir/apt/etc/system.list"
if [ ! -f "$dir/src/fetched" ]; then
  log "fetching the source packages"
  rm -rf "$dir/src" && mkdir -p "$dir/src"
  APT_CONFIG=$apt_conf apt-get -qq update >&2
  (cd "$dir/src" && APT_CONFIG=$apt_conf apt-get -qq source "${SOURCES[@]}" >&2)
  touch "$dir/src/fetched"
fi

srcdir() { find "$dir/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }
jobs=$(nproc)
cmake_lib() {   # name, source dir, options...
  local name=$1 src=$2; shift 2
  [ -f "$dir/build/$name.done" ] && return
  log "building $name"
  emcmake cmake -S "$src" -B "$dir/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY "$@" >"$dir/build/$name.log" 2>&1 \
    || { tail -30 "$dir/build/$name.log" >&2; exit 1; }
  cmake --build "$dir/build/$name" -j "$jobs" >>"$dir/build/$name.log" 2>&1 \
    && cmake --install "$dir/build/$name" >>"$dir/build/$name.log" 2>&1 \
    || { tail -30 "$dir/build/$name.log" >&2; exit 1; }
  touch "$dir/build/$name.done"
}
mkdir -p "$dir/build"

if [ ! -f "$dir/build/zlib.done" ]; then
  log "building zlib"
  (cd "$(srcdir zlib)" && emconfigure ./configure --static --prefix="$prefix" >"$dir/build/zlib.log" 2>&1 \
    && emmake make -j "$jobs" libz.a >>"$dir/build/zlib.log" 2>&1 \
    && emmake make install >>"$dir/build/zlib.log" 2>&1) || { tail -30 "$dir/build/zlib.log" >&2; exit 1; }
  touch "$dir/build/zlib.done"
fi

cmake_lib libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF -DSKIP_INSTALL_EXECUTABLES=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY=""
# FreeType's own copy of zlib would clash with zlib's at the link: it uses ours.
cmake_lib freetype "$(srcdir freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
cmake_lib sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MP3_MINIMP3=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF

rm -rf "$dir/src" "$dir/apt/lists" "$dir/apt/cache"
touch "$dir/done"
log "done: $prefix"
echo "$prefix"
