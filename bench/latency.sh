#!/bin/sh
# Input-to-screen latency, each row beside its floor measured in the same run: the window under
# a virtual X server (a pointer move, f3, a burst's last move, also to the refresh that shows it,
# a brush stamp at the delays 100 and 3000, against an SDL program that redraws on every event)
# and the page in chromium (a pointer move and a stamp, against a plain canvas page). Medians
# and 99th percentiles in ms.
# Usage: bench/latency.sh [BUILD_DIR [SITE_DIR [SAMPLES]]]
#   (defaults build, build-web/site, 60; the window rows need the test tree's latency_probe and
#   latency_floor, the page rows tests/web's npm packages)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-build}")
site=$(realpath "${2:-build-web/site}")
samples=${3:-60}
"$root/tests/window/window_latency.sh" "$build/veldran" "$build/tests/latency_probe" \
  "$build/tests/latency_floor" "$samples" | grep -v '^window latency:'
echo
node "$root/tests/web/latency.mjs" "$site" "$samples" | grep -v '^ok \|^FAIL \|passed, '
