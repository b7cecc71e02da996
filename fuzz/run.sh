#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) in build-fuzz and runs each for
# FUZZ_SECONDS seconds (default 30) from its seed corpus, as many at a time as there are cores.
# Prints each target's executions; fails when one crashes or breaks a property, printing the
# input that did it.
# Longer runs: FUZZ_SECONDS=600 fuzz/run.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script_parser field_parse dos_path file_loaders sjis png_reader image_readers)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELDRAN_FUZZ=ON -DVELDRAN_TESTS=OFF -DVELDRAN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The file targets write scratch folders under TMPDIR: a tmpfs makes them several times faster.
scratch=$(mktemp -d "${FUZZ_TMPDIR:-/dev/shm}/veldran-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# One target: its log and the inputs that failed go to $scratch.
fuzz_one() {
  local t=$1
  mkdir -p "$scratch/corpus/$t" "$scratch/crash/$t"
  local status=0
  local seeds=("fuzz/corpus/$t")
  # The PNG reader starts from every test picture (PngSuite, libpng's own, the chunk bombs).
  [ "$t" != png_reader ] || seeds=(tests/convert/pngs)
  # Disk images hold a few sectors of 128 bytes at least, in a container.
  local max_len=4096
  [ "$t" != image_readers ] || max_len=16384
  TMPDIR=$scratch build-fuzz/fuzz/fuzz_"$t" "$scratch/corpus/$t" "${seeds[@]}" \
    -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 -timeout=10 \
    -artifact_prefix="$scratch/crash/$t/" >"$scratch/$t.log" 2>&1 || status=$?
  echo "$status" >"$scratch/$t.status"
}

# As many targets at a time as there are cores.
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzz_one "$t" &
done
wait

failed=0
for t in "${targets[@]}"; do
  log="$scratch/$t.log"
  status=$(cat "$scratch/$t.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "fuzz_$t: ${runs:-0} executions in ${seconds} s, exit status $status"
  [ "$status" -eq 0 ] && continue
  failed=1
  grep -E "ERROR|property failed|SUMMARY|runtime error" "$log" | head -n 20 || true
  for input in "$scratch/crash/$t"/*; do
    [ -f "$input" ] || continue
    echo "input that failed ($(basename "$input"), $(stat -c %s "$input") bytes):"
    od -A x -t x1z -v "$input" | head -n 64
    mkdir -p build-fuzz/crashes
    cp "$input" build-fuzz/crashes/
  done
done
exit "$failed"
