#!/usr/bin/env bash
# Makes sure the Debian packages a task needs are installed: tools/packages.sh GROUP...
#   window  building the program and opening its window (./run.sh)
#   web     building the browser version and serving it (./run.sh --web)
#   test    the test suite's tools, browsers and references (./test.sh asks for all three)
# As root it installs what is missing; otherwise it prints the command to run.
# A package a new test needs goes on the test line; one the program needs, on the window line.
set -euo pipefail
declare -A groups=(
  [window]="build-essential cmake ninja-build pkg-config unifont libsdl2-dev libx11-dev libxcb-present-dev
            libpng-dev zlib1g-dev libimagequant-dev libimagequant0"
  [web]="build-essential cmake ninja-build unifont emscripten nodejs python3"
  [test]="libgtest-dev libbenchmark-dev xvfb xauth xdotool python3 strace openbox clang
          libclang-rt-dev libxdamage-dev libxtst-dev imagemagick desktop-file-utils man-db file
          hyperfine nodejs chromium python3-pil mtools dosfstools
          firefox-esr"
)  # nodejs brings npm
[ $# -gt 0 ] || set -- window web test
packages=()
for group in "$@"; do
  if [ -z "${groups[$group]+set}" ]; then
    echo "tools/packages.sh: no package group \"$group\" (window, web, test)" >&2
    exit 64
  fi
  read -ra listed <<<"${groups[$group]//$'\n'/ }"
  packages+=("${listed[@]}")
done
missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
