#!/usr/bin/env bash
# Builds the browser version with Debian's emscripten: a static site in build-web/site.
set -euo pipefail
cd "$(dirname "$0")/.."
# The npm packages the site ships (src/host/web/package.json), from the registry at build time.
if [ ! src/host/web/node_modules/.package-lock.json -nt src/host/web/package-lock.json ]; then
  (cd src/host/web && npm ci --no-audit --no-fund --loglevel=error)
fi
# emcc's optimizer finds its JavaScript modules through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/web_toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELDRAN_TESTS=OFF -DVELDRAN_BENCH=OFF >/dev/null
cmake --build build-web -j "${JOBS:-6}"
