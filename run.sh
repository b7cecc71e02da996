#!/usr/bin/env bash
# Builds veldran and starts the painter in a window. Extra arguments go to the program.
# --web [--port N] instead builds the browser version and serves it on 127.0.0.1 (port 8000 or
# the next free one, or N).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = --web ]; then
  tools/packages.sh web
  tools/build_web.sh
  exec python3 tools/serve_site.py build-web/site "${@:2}"
fi
tools/packages.sh window
# Only the program and what `cmake --install build` installs: the tests need packages of their
# own and ./test.sh turns them back on.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRAN_TESTS=OFF -DVELDRAN_BENCH=OFF \
  >/dev/null
cmake --build build --target veldran
exec build/veldran "$@"
