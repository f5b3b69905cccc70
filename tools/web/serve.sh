#!/usr/bin/env bash
# Serves the browser version (out/web/, made by tools/web/build.sh, or the
# folder given) on 127.0.0.1, gzipped where that helps (tools/web/serve.py):
# open http://127.0.0.1:8080/ in a browser. PORT=... picks another port.
# Usage: tools/web/serve.sh [folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=$(realpath "${1:-$root/out/web}")
[ -f "$folder/index.html" ] || { echo "No $folder/index.html: run tools/web/build.sh first" >&2; exit 1; }
# Isolated (-I): Python reads its own library only, never the folder this is
# started from, where a file named like one of its modules would run instead.
exec python3 -I "$root/tools/web/serve.py" "$folder" "${PORT:-8080}"
