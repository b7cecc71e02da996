#!/usr/bin/env python3
"""The site server of ./run.sh --web: it prints its address only once it serves there, moves on
from a busy port, keeps to a port asked for (and says so when that one is busy), and sends
.wasm as application/wasm.

Usage: serve_test.py SITE_DIR
"""
import os
import socket
import subprocess
import sys
import urllib.request

SERVER = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "serve_site.py")
ADDRESS_TIMEOUT_S = 10
failed = 0


def check(ok, what, detail=""):
    global failed
    print(f"{'ok  ' if ok else 'FAIL'} {what} {'' if ok else detail}")
    failed += not ok


def start(site, *args):
    return subprocess.Popen([sys.executable, SERVER, site, *args], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


def address(server):
    """The address the server printed, or None if it ended first."""
    line = server.stdout.readline()
    return line.split(": ", 1)[1].strip() if line.startswith("veldran in the browser:") else None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main(site):
    busy = socket.socket()
    busy.bind(("127.0.0.1", free_port()))
    busy.listen()
    port = busy.getsockname()[1]
    servers = []
    try:
        # Another program holds the port: the server takes the next free one and serves there.
        first = start(site, "--from", str(port))
        servers.append(first)
        url = address(first)
        check(url is not None and not url.endswith(f":{port}/"),
              "a busy port moves the server on", f"(printed {url})")
        if url:
            with urllib.request.urlopen(url, timeout=ADDRESS_TIMEOUT_S) as r:
                check(r.status == 200 and b"veldran" in r.read(),
                      "the printed address serves the page at once")
            with urllib.request.urlopen(url + "veldran.wasm", timeout=ADDRESS_TIMEOUT_S) as r:
                kind = r.headers.get("Content-Type")
                check(kind == "application/wasm", ".wasm goes out as application/wasm", kind)
        # A port asked for with --port and busy: a message naming it, no address, status 1.
        fixed = start(site, "--port", str(port))
        servers.append(fixed)
        out, err = fixed.communicate(timeout=ADDRESS_TIMEOUT_S)
        check(fixed.returncode == 1 and "veldran in the browser" not in out and str(port) in err,
              "a busy --port is refused with a message", f"({fixed.returncode}: {out!r} {err!r})")
        check("Traceback" not in err, "and no traceback", err)
    finally:
        for s in servers:
            s.kill()
            s.wait()
        busy.close()
    print(f"{'all passed' if failed == 0 else f'{failed} failed'}")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
