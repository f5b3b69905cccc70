#!/usr/bin/env bash
# Serves the browser version (out/web/, made by tools/web/build.sh) on
# 127.0.0.1: open http://127.0.0.1:8080/ in a browser. PORT=... picks another port.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$root/out/web/index.html" ] || { echo "No out/web/index.html: run tools/web/build.sh first" >&2; exit 1; }
# Isolated (-I): Python looks for its modules in its own library only, never in
# the directory this is started from, where a folder named `http` would
# otherwise run in place of the server.
exec python3 -I -m http.server "${PORT:-8080}" --bind 127.0.0.1 --directory "$root/out/web"
