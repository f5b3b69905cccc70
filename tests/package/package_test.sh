#!/usr/bin/env bash
# The packages of tools/package.sh, checked as a distribution and a player
# would meet them:
# - one version throughout: project()'s in CMakeLists.txt is the .deb's, the
#   metainfo's release, the manual page's, the changelog's and the zip's;
# - the .deb: lintian finds no error and no warning (its output is kept as
#   lintian.txt beside the packages); its files are root's with the usual
#   modes; it depends on the package of every library the game links to, and
#   on OpenGL;
# - unpacked into a scratch root (dpkg -x): the AppStream metainfo and the tree
#   around it (desktop entry, icon) pass appstreamcli with no remark, even a
#   pedantic one; the desktop entry passes desktop-file-validate and starts
#   /usr/games/glimmerwell; the metainfo's screenshots are files of this
#   repository at their stated sizes; the manual page reads without a warning
#   and names the installed files; the launcher, started from an unrelated
#   directory under Xvfb, shows the title, and Escape ends it with status 0 and
#   nothing printed;
# - the zip holds the page's files at its root, index.html among them (the
#   browser tests play it: tools/web/test.sh), and its service worker keeps
#   every other one.
# Usage: package_test.sh <folder of the packages> <source dir>
set -euo pipefail

packages=$(realpath "$1")
source_dir=$(realpath "$2")
test_name=package-test
# shellcheck source=../system/lib.sh
source "$source_dir/tests/system/lib.sh"

# --- One version ---------------------------------------------------------------
debs=("$packages"/glimmerwell_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one .deb in $packages: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb --field "$deb" Version)
project_version=$(sed -n 's/^project(glimmerwell VERSION \([^ ]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ "$version" = "$project_version" ] || fail "the .deb's version $version is not project()'s, '$project_version'"
[ "$(basename "$deb")" = "glimmerwell_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the .deb is named $(basename "$deb")"
zip=$packages/glimmerwell-$version-web.zip
[ -f "$zip" ] || fail "no $zip"

root=$work/root
dpkg-deb -x "$deb" "$root"
metainfo=$root/usr/share/metainfo/io.github.glimmerwell.glimmerwell.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo in the package"
grep -q "<release version=\"$version\" date=\"[0-9-]*\">" "$metainfo" ||
  fail "the metainfo's release is not $version: $(grep '<release ' "$metainfo")"
# (Whole outputs are read before they are searched: a reader that stops early
# would end its writer by SIGPIPE, which pipefail counts as a failure.)
man_page=$root/usr/share/man/man6/glimmerwell.6.gz
man_source=$(zcat "$man_page")
grep -q "^\.TH GLIMMERWELL 6 \"[0-9-]*\" \"Glimmerwell $version\"" <<<"$man_source" ||
  fail "the manual page's version is not $version: $(grep '^\.TH' <<<"$man_source")"
changelog=$(zcat "$root/usr/share/doc/glimmerwell/changelog.gz")
[ "$(head -n 1 <<<"$changelog")" = "glimmerwell ($version) unstable; urgency=medium" ] ||
  fail "the changelog is not of $version"

# --- lintian ---------------------------------------------------------------------
lintian --fail-on error,warning --display-info --show-overrides "$deb" >"$packages/lintian.txt" 2>&1 ||
  fail "lintian: $(cat "$packages/lintian.txt")"

# --- Files, modes and dependencies ---------------------------------------------------
# Every entry root's, directories and programs 755, the rest 644.
odd=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" ||
  ($1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--)$/) { print }')
[ -z "$odd" ] || fail "entries not root's with the usual modes: $odd"
for file in usr/games/glimmerwell usr/libexec/glimmerwell/glimmerwell; do
  [ -x "$root/$file" ] || fail "not an installed program: $file"
done
for file in usr/share/glimmerwell/assets/audio/jump.mp3 usr/share/glimmerwell/assets/fonts/FiraSans-Regular.ttf \
            usr/share/glimmerwell/assets/levels/level_10.png usr/share/glimmerwell/assets/textures/title.png \
            usr/share/icons/hicolor/512x512/apps/glimmerwell.png usr/share/doc/glimmerwell/copyright; do
  [ -f "$root/$file" ] || fail "not in the package: $file"
done
# The package of each library the game names (resolved as the loader would),
# in Depends; and OpenGL, which is loaded at run time.
depends=" $(dpkg-deb --field "$deb" Depends | sed 's/([^)]*)//g; s/[,|]/ /g') "
for package in libgl1 libegl1; do
  [[ "$depends" == *" $package "* ]] || fail "Depends lacks $package: $depends"
done
loader_cache=$(ldconfig -p)
needed=$(objdump -p "$root/usr/libexec/glimmerwell/glimmerwell" | awk '$1 == "NEEDED" { print $2 }')
[ -n "$needed" ] || fail "the game names no library"
for library in $needed; do
  path=$(awk -v lib="$library" '$1 == lib { print $NF; exit }' <<<"$loader_cache")
  [ -n "$path" ] || fail "the loader does not find $library"
  owners=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "*/$library" 2>/dev/null) ||
    fail "no package holds $library ($path)"
  found=""
  for owner in $(cut -d: -f1 <<<"$owners" | tr ',' ' '); do
    [[ "$depends" == *" $owner "* ]] && found=$owner
  done
  [ -n "$found" ] || fail "$library comes with '$(cut -d: -f1 <<<"$owners")', not in Depends: $depends"
done

# --- AppStream and the desktop entry --------------------------------------------------
clean_validation() { [ "$(cat "$work/validate")" = "✔ Validation was successful." ]; }
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/validate" 2>&1 || true
clean_validation || fail "appstreamcli validate: $(cat "$work/validate")"
appstreamcli validate-tree --no-net --pedantic "$root" >"$work/validate" 2>&1 || true
clean_validation || fail "appstreamcli validate-tree: $(cat "$work/validate")"
desktop=$root/usr/share/applications/glimmerwell.desktop
desktop-file-validate "$desktop" >"$work/validate" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate")"
[ ! -s "$work/validate" ] || fail "desktop-file-validate warns: $(cat "$work/validate")"
grep -qx 'Exec="/usr/games/glimmerwell"' "$desktop" || fail "the desktop entry starts $(grep ^Exec= "$desktop")"
# Each screenshot is a file of the repository at the release's tag, of the
# size the metainfo states.
shots=$(grep -o '<image type="source" width="[0-9]*" height="[0-9]*">[^<]*</image>' "$metainfo" |
  sed 's|.*width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>|\1x\2 \3|')
[ "$(wc -l <<<"$shots")" -ge 3 ] || fail "fewer than three screenshots: $shots"
while read -r size url; do
  [[ "$url" == https://*/v$version/packaging/screenshots/*.png ]] || fail "a screenshot's address: $url"
  file=$source_dir/packaging/screenshots/${url##*/}
  [ -f "$file" ] || fail "no screenshot $file"
  [ "$(/usr/bin/identify -format %wx%h "$file")" = "$size" ] || fail "$file is not $size"
done <<<"$shots"

# --- The manual page ------------------------------------------------------------------
# As lintian reads it: every warning of man and groff.
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" \
  >/dev/null 2>"$work/man-warnings" || fail "man cannot read the manual page: $(cat "$work/man-warnings")"
[ ! -s "$work/man-warnings" ] || fail "the manual page warns: $(cat "$work/man-warnings")"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_page" 2>/dev/null | col -bx | tr -s " ")
for text in "glimmerwell - platform game" "/usr/games/glimmerwell" "/usr/libexec/glimmerwell/glimmerwell" \
            "/usr/share/glimmerwell/assets/" "Glimmerwell $version"; do
  grep -qF -- "$text" <<<"$page" || fail "the manual page does not say '$text'"
done

# --- The game, from the scratch root ----------------------------------------------------
game=$root/usr/games/glimmerwell
mkdir -p "$work/elsewhere"
start_at_title "$work/elsewhere"
escape_and_check_silent_exit

# --- The zip ---------------------------------------------------------------------------
unzip -tq "$zip" >"$work/unzip" 2>&1 || fail "unzip -t: $(cat "$work/unzip")"
entries=$(unzip -Z1 "$zip")
for file in index.html icon.png keys.js files.js touch.js manifest.webmanifest sw.js \
            glimmerwell.js glimmerwell.wasm glimmerwell.data; do
  grep -qx "$file" <<<"$entries" || fail "the zip lacks $file at its root: $entries"
done
# The service worker keeps every other file of the zip, for playing offline.
kept=$(unzip -p "$zip" sw.js | sed -n 's/^const FILES = \[\(.*\)\];$/\1/p' | tr -d '" ' | tr , '\n' | sort)
others=$(grep -vx sw.js <<<"$entries" | sort)
[ "$kept" = "$others" ] || fail "sw.js keeps [$(echo $kept)], the zip holds [$(echo $others)]"

echo "package_test: all checks passed ($(basename "$deb"), $(stat -c %s "$deb") bytes; $(basename "$zip"))"
