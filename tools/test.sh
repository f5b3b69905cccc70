#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit tests,
# GL tests on SDL's offscreen driver, and the whole game under Xvfb. Then the
# unit and GL tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in their own directory: any report fails the test.
# Both builds turn warnings into errors. The browser version's tests run apart,
# by hand (tools/web/test.sh).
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
# tests/lsan.supp lists the leaks inside system libraries (ALSA) that a test
# meets when it stops the game at start-up on purpose.
UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0 \
  ctest --test-dir "$root/out/asan" --output-on-failure -j "$jobs" -LE system
