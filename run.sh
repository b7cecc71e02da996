#!/usr/bin/env bash
# Builds veldran and starts the painter in a window. Extra arguments go to the program.
# --web instead builds the browser version and serves it on 127.0.0.1 (PORT, default 8000).
set -euo pipefail
cd "$(dirname "$0")"
tools/packages.sh
if [ "${1:-}" = --web ]; then
  tools/build_web.sh
  port=${PORT:-8000}
  echo "veldran in the browser: http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target veldran
exec build/veldran "$@"
