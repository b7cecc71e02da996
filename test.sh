#!/usr/bin/env bash
# Builds veldran and runs the whole test suite (unit tests, headless scenarios, window
# test, and the browser build in chromium).
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize (the
# browser build, which they would not change, is left out of that run).
set -euo pipefail
cd "$(dirname "$0")"
tools/packages.sh window web test
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRAN_WERROR="${WERROR:-OFF}" -DVELDRAN_TESTS=ON
  -DVELDRAN_BENCH=ON)
if [ "${SANITIZE:-0}" != 1 ]; then
  # The browser build and its test's driver, which the suite then runs (the sanitizers have
  # nothing to add to the browser's build, so that run leaves it out).
  if ! web_log=$(tools/build_web.sh 2>&1); then
    echo "$web_log" >&2
    exit 1
  fi
  if [ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  fi
else
  dir=build-sanitize
  # -O1 with line tables only: the sanitizers' usual level, their reports still name the lines,
  # and the build takes a third less time than at -O2 with full debug information.
  flags+=(-DVELDRAN_SANITIZE=ON -DVELDRAN_BENCH=OFF -DVELDRAN_WEB_SITE=
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
