#!/usr/bin/env bash
# Builds veldran and starts the painter in a window. Extra arguments go to the program.
# --web instead builds the browser version and serves it on 127.0.0.1 (PORT, default 8000).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = --web ]; then
  tools/packages.sh web
  tools/build_web.sh
  port=${PORT:-8000}
  echo "veldran in the browser: http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi
tools/packages.sh window
# Only the program and what `cmake --install build` installs: the tests need packages of their
# own and ./test.sh turns them back on.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRAN_TESTS=OFF -DVELDRAN_BENCH=OFF \
  >/dev/null
cmake --build build --target veldran
exec build/veldran "$@"
