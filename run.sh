#!/usr/bin/env bash
# Builds veldran and starts the painter in a window. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target veldran
exec build/veldran "$@"
