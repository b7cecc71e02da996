#!/usr/bin/env bash
# Makes sure the Debian packages the build, the tests and the window need are installed.
# As root it installs what is missing; otherwise it prints the command to run.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev unifont
          libgtest-dev libbenchmark-dev xvfb xauth xdotool python3 strace openbox clang
          libclang-rt-dev libimagequant-dev libimagequant0 imagemagick desktop-file-utils man-db
          file hyperfine libx11-dev emscripten nodejs chromium)  # nodejs brings npm
missing=()
for p in "${packages[@]}"; do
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
