#!/usr/bin/env bash
# Builds the packages into out/package/, with what is missing installed first:
#   glimmerwell_<version>_<arch>.deb  the game for Debian and its derivatives
#                                     (CPack; its dependencies read off the
#                                     binary by dpkg-shlibdeps), with its
#                                     desktop entry, icon, AppStream metainfo
#                                     and manual page
#   glimmerwell-<version>-web.zip     the browser version (tools/web/build.sh),
#                                     index.html at the archive's root
# The version is project()'s in CMakeLists.txt. The game is built in
# out/package-build with Debian's flags (dpkg-buildflags).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" package
build=$root/out/package-build
out=$root/out/package

# Debian's flags, with every hardening feature, as a Debian build would have
# them (CMake reads no CPPFLAGS: they go with the others); without -g and
# without the build's own path, as the binary is stripped anyway, so that
# ccache, where there is one, serves clones in other folders too.
flags() {
  DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath" \
    DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get "$1"
}
cppflags=$(flags CPPFLAGS)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
fi
# Under /usr, the launcher in /usr/games as Debian's games have it; only the
# game is built (the install builds nothing else).
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLIMMERWELL_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DGLIMMERWELL_BINDIR=games -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_STRIP="$root/packaging/strip.sh" \
  "${launcher[@]}" -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_C_FLAGS="$cppflags $(flags CFLAGS)" -DCMAKE_CXX_FLAGS="$cppflags $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" --target glimmerwell -j "$(nproc)" >/dev/null

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
mv "$build"/cpack/glimmerwell_*.deb "$out/"
deb=$(ls "$out"/glimmerwell_*.deb)
version=$(dpkg-deb --field "$deb" Version)

"$root/tools/web/build.sh"
# Every file of the page, at the archive's root; no directory entries, no
# extra file attributes.
(cd "$root/out/web" && zip -q -X -D -r "$out/glimmerwell-$version-web.zip" .)
echo "$deb"
echo "$out/glimmerwell-$version-web.zip"
