#!/bin/sh
# Whole-process timings of `veldran export` with hyperfine: one full 640 x 400 picture against
# ImageMagick writing the same 256000 bytes as a grey PNG in the same run, and a batch of 100
# pictures in one call. Usage: bench/export_bench.sh [VELDRAN] (default build/veldran).
set -eu
veldran=$(realpath "${1:-build/veldran}")
work=$(mktemp -d "${TMPDIR:-/tmp}/veldran-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# A painted-looking picture: bands of tiles with a diagonal, all 16 colours.
python3 - <<'PY'
import random
random.seed(1)
rows = []
for y in range(400):
    rows.append(bytes(((x // 8 + y // 8) % 16 if (x ^ y) & 8 else (x * y // 97) % 16)
                      for x in range(640)))
picture = b"".join(rows)
open("PIC.p16", "wb").write(picture)
open("RAW", "wb").write(picture)
import os
os.mkdir("batch")
for i in range(100):
    open(f"batch/P{i:03}.p16", "wb").write(picture[i * 2560:] + picture[:i * 2560])
PY
mkdir out
hyperfine --warmup 3 --runs 30 -N \
  "$veldran export PIC.p16 -o veldran.png" \
  "convert -size 640x400 -depth 8 gray:RAW magick.png"
hyperfine --warmup 1 --runs 10 -N "$veldran export batch --out-dir out"
