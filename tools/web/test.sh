#!/usr/bin/env bash
# The browser tests: builds the page (tools/web/build.sh) and the replay page
# (tests/web/replay_page.cpp, the same page with the game played by the
# committed replays), takes the desktop game's reference frames from the
# desktop build given as $1 (tests/web/desktop_frames.sh), installs
# puppeteer-core from tests/web/package-lock.json into out/web-test, and runs
# the tests in Debian's Chromium under Xvfb, one file after another: the game
# played (browser_test.cjs), the page around it (page_test.cjs), the frames
# shown through the whole game (frames_test.cjs, which prints them per stage)
# and the page on a phone, by touch, installed and offline (phone_test.cjs).
# Screenshots are kept in out/web-test/shots. Given the zip of the page (tools/package.sh), the tests
# play that instead, unpacked and served as it is, once it is seen to hold
# exactly the files of out/web. tools/test.sh runs it after the desktop's tests
# and the packages', with the zip.
# Usage: tools/web/test.sh <path of the desktop glimmerwell> [<zip of the page>]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
game=$(realpath "$1")
"$root/tools/web/build.sh"
work=$root/out/web-test
"$root/tools/web/node_modules.sh" "$work"
rm -rf "$work/frames" "$work/shots"
mkdir -p "$work/frames" "$work/shots"
site=$root/out/web
if [ $# -ge 2 ]; then
  site=$work/zip
  rm -rf "$site"
  mkdir -p "$site"
  unzip -q "$2" -d "$site"
  if ! diff -r "$root/out/web" "$site" >"$work/zip-diff"; then
    echo "The zip $2 does not hold the page of out/web:" >&2
    cat "$work/zip-diff" >&2
    exit 1
  fi
fi
replay=$work/replay-site
"$root/tools/web/replay_site.sh" "$site" "$replay"
bash "$root/tests/web/desktop_frames.sh" "$game" "$root" "$work/frames"
# Every file runs, whatever the one before did.
status=0
for tests in browser_test page_test frames_test phone_test; do
  GLIMMERWELL_WEB=$site GLIMMERWELL_REPLAY_WEB=$replay GLIMMERWELL_FRAMES=$work/frames \
    GLIMMERWELL_SHOTS=$work/shots NODE_PATH=$work/node_modules xvfb-run -a -s "-screen 0 1024x1024x24" \
    node --test "$root/tests/web/$tests.cjs" || status=1
done
exit $status
