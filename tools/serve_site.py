#!/usr/bin/env python3
"""Serves a static site folder on 127.0.0.1 and prints its address once it is serving.

A busy port moves on to the next free one, unless --port asked for that one; .wasm goes out as
application/wasm, and every answer says "no-cache" so that a new build is seen at the next
visit (the browser still revalidates; the page's service worker keeps the offline copy).
"""
import argparse
import functools
import http.server
import sys

DEFAULT_PORT = 8000
PORTS_TRIED = 20


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def bind(site, port, fixed):
    handler = functools.partial(SiteHandler, directory=site)
    last = port if fixed else port + PORTS_TRIED - 1
    for p in range(port, last + 1):
        try:
            return http.server.ThreadingHTTPServer(("127.0.0.1", p), handler)
        except (OSError, OverflowError) as e:
            error = e
    raise SystemExit(f"serve_site: cannot serve on port {port if fixed else f'{port}-{last}'}: {error}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", help="the folder to serve")
    ports = parser.add_mutually_exclusive_group()
    ports.add_argument("--port", type=int, help="this port and no other")
    ports.add_argument("--from", dest="first", type=int, default=DEFAULT_PORT,
                       help=f"the first port to try (default {DEFAULT_PORT}), then the next ones")
    args = parser.parse_args()
    fixed = args.port is not None
    server = bind(args.site, args.port if fixed else args.first, fixed)
    host, port = server.server_address[:2]
    print(f"veldran in the browser: http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
