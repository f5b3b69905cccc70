#!/usr/bin/env bash
# The browser version's figures, each printed by one command (bench/README.md):
#   bench/web.sh size          what the page downloads, gzipped
#   bench/web.sh first-frame   page load to the title's first frame, files cached
#   bench/web.sh play          updates and frames a second running in level 1
#   bench/web.sh play-phone    the same on a phone held upright, played by touch
#   bench/web.sh levels        frames shown a second and the longest gap, per
#                              stage through the whole game played by its
#                              replays, beside the game's updates and frames
#                              drawn a second (tools/web/replay_site.sh)
# Builds the page first if out/web is missing (tools/web/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$root/out/web/index.html" ] || "$root/tools/web/build.sh"
case "${1:-}" in
  size)
    total=0
    for f in "$root"/out/web/*; do
      bytes=$(gzip -9 -c "$f" | wc -c)
      printf '%-20s %9d bytes, %9d gzipped\n' "$(basename "$f")" "$(stat -c %s "$f")" "$bytes"
      total=$((total + bytes))
    done
    awk -v t="$total" 'BEGIN { printf "total gzipped: %d bytes (%.2f MB)\n", t, t / 1e6 }'
    ;;
  first-frame|play|play-phone|levels)
    "$root/tools/web/node_modules.sh" "$root/out/web-test"
    site=$root/out/web
    if [ "$1" = levels ]; then
      site=$root/out/web-bench/replay-site
      "$root/tools/web/replay_site.sh" "$root/out/web" "$site"
    fi
    uptime
    NODE_PATH=$root/out/web-test/node_modules xvfb-run -a -s "-screen 0 1024x1024x24" \
      node "$root/bench/web.cjs" "$1" "$site"
    uptime
    ;;
  *)
    echo "usage: bench/web.sh size|first-frame|play|play-phone|levels" >&2
    exit 2
    ;;
esac
