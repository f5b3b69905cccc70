#!/usr/bin/env bash
# tools/web/serve.sh serves the built page, and only Python's own server runs:
# started from a directory that holds a folder named `http` (a module of that
# name, as a downloaded archive might hold), it still serves the page, and
# nothing of that folder runs. The script runs from a copy of the tools beside
# a stand-in page, on a port that was free a moment before.
# Usage: serve_test.sh <path of glimmerwell> <source dir>
set -euo pipefail

source_dir=$(realpath "$2")
# shellcheck source=scratch.sh
source "$(dirname "$0")/scratch.sh" serve-test

# The tools and a stand-in page where the script looks for them.
mkdir -p "$work/tree/tools/web" "$work/tree/out/web"
cp "$source_dir/tools/web/serve.sh" "$source_dir/tools/web/serve.py" "$work/tree/tools/web/"
echo "the page" >"$work/tree/out/web/index.html"

# The caller's directory, with a module `http` that notes it ran.
mkdir -p "$work/caller/http"
cat >"$work/caller/http/__init__.py" <<PY
open("$work/ran", "w").write("the caller's http ran")
PY
cp "$work/caller/http/__init__.py" "$work/caller/http/server.py"

# A port that is free now.
port=$(python3 -I -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work/caller" && PORT=$port exec bash "$work/tree/tools/web/serve.sh" >"$work/out" 2>"$work/err") &
child_pid=$!
served_or_ended() { curl -sf -o "$work/page" "http://127.0.0.1:$port/" || ! kill -0 "$child_pid" 2>/dev/null; }
wait_until "$PATIENCE" served_or_ended || fail "nothing served on port $port: $(cat "$work/err")"
[ ! -e "$work/ran" ] || fail "the caller's http module ran: $(cat "$work/ran")"
kill -0 "$child_pid" 2>/dev/null || fail "the server ended: $(cat "$work/err")"
[ "$(cat "$work/page")" = "the page" ] || fail "served '$(cat "$work/page")', not the page"

echo "serve_test: all checks passed"
