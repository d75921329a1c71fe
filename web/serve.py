#!/usr/bin/env python3
"""serve.py: serves the browser build's site on 127.0.0.1 only (a secure origin, so the Web Locks API and
the service worker work), gzip-compressed for clients that accept it.
Usage: serve.py [SITE_FOLDER] [PORT] (port 0: a free one, printed)."""
import functools
import gzip
import http.server
import os
import sys
import threading

COMPRESSED = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".txt", ".css"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}
    packed = {}  # path -> (modification time, size, gzip bytes): each file compressed once
    lock = threading.Lock()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().do_GET()  # the folder's redirect to its slash form
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().do_GET()
        stat = os.stat(path)
        with self.lock:
            entry = self.packed.get(path)
            if not entry or entry[:2] != (stat.st_mtime, stat.st_size):
                with open(path, "rb") as f:
                    entry = (stat.st_mtime, stat.st_size, gzip.compress(f.read(), 6))
                self.packed[path] = entry
        body = entry[2]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        self.end_headers()
        self.wfile.write(body)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web/site"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8038
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
    print(f"serving {folder} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
