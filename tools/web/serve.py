"""Serves a folder of the browser version on 127.0.0.1, compressed: a file
that compresses (the page, the scripts, the wasm, the assets) goes out
gzipped to a browser that accepts it, compressed once and kept while the file
is unchanged. Run by tools/web/serve.sh.

Usage: python3 serve.py <folder> <port>
"""
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
}
# Already compressed: sent as they are.
STORED = {".png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    compressed = {}  # path -> (mtime, size, gzipped bytes)
    lock = threading.Lock()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        extension = os.path.splitext(path)[1]
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not os.path.isfile(path) or extension in STORED or not accepts:
            return super().send_head()
        body = self.gzipped(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Body(body)

    def gzipped(self, path):
        stat = os.stat(path)
        with Handler.lock:
            kept = Handler.compressed.get(path)
            if kept is None or kept[:2] != (stat.st_mtime_ns, stat.st_size):
                with open(path, "rb") as f:
                    kept = (stat.st_mtime_ns, stat.st_size, gzip.compress(f.read(), 9))
                Handler.compressed[path] = kept
        return kept[2]

    def log_message(self, *args):
        pass


class _Body:
    """What send_head hands to copyfile: the gzipped bytes, read once."""

    def __init__(self, data):
        self.data = data

    def read(self, size=-1):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"Serving {folder} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
