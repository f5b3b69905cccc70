#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit tests,
# GL tests on SDL's offscreen driver, and the whole game under Xvfb. Then the
# unit and GL tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in their own directory: any report fails the test.
# Both builds turn warnings into errors. Then the packages (tools/package.sh):
# the .deb and the browser version's zip, checked by tests/package/package_test.sh.
# Last, the browser version in Debian's Chromium, and the page of the zip
# (tools/web/test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
jobs=$(nproc)
cmake -S "$root" -B "$root/out/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/out/test" -j "$jobs"
ctest --test-dir "$root/out/test" --output-on-failure -j "$jobs"
cmake -S "$root" -B "$root/out/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERWELL_SANITIZE=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/out/asan" -j "$jobs" --target unit_tests gl_tests
# tests/lsan.supp lists the leaks inside system libraries (sndio's, named by
# what it allocates) that a test meets when it stops the game at start-up on
# purpose; those tests ask for whole stacks (fast_unwind_on_malloc=0), so that
# a report names what leaked, not one frame. The leak checker does
# not follow the thread-local blocks of libraries loaded later (Mesa's): its
# record of them can hold a stray address, on which its scan at exit crashes
# ("Tracer caught signal 11"). The blocks are heap memory all the same, found
# from the threads' own static storage.
UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0:intercept_tls_get_addr=0 \
  ctest --test-dir "$root/out/asan" --output-on-failure -j "$jobs" -LE system
# The browser version's libraries take ten minutes or more to build: they are
# kept outside the clone, so that a fresh clone on a machine that built them
# once finds them.
export GLIMMERWELL_WEB_LIBS=${GLIMMERWELL_WEB_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/glimmerwell/web-libs}
"$root/tools/package.sh"
bash "$root/tests/package/package_test.sh" "$root/out/package" "$root"
zips=("$root"/out/package/glimmerwell-*-web.zip)
"$root/tools/web/test.sh" "$root/out/test/glimmerwell" "${zips[0]}"
