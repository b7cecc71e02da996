#!/usr/bin/env bash
# Measures the figures of docs/performance.md's table on this machine and prints the table:
# each row against its baseline in the same run.
# Usage: tools/perf_table.sh [BUILD_DIR]   (default build; built first)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" >/dev/null
bin="$dir/veldran"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The benchmarks' ratios, by name.
"$dir/bench/veldran_bench" --benchmark_filter='ScreenSaveWholePicture|ScreenLoadWholePicture|Screenshot' \
  --benchmark_format=json >"$work/bench.json" 2>/dev/null
ratio() {
  python3 -c 'import json,sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"] == sys.argv[2]: print("%.2f ms, %.2fx its baseline" % (b["real_time"], b["ratio"]))' \
    "$work/bench.json" "$1"
}

# Start to quit, headless, against a program that does nothing: a script that quits at once.
printf 'int main() {}\n' >"$work/trivial.cpp"
c++ -O2 "$work/trivial.cpp" -o "$work/trivial"
hyperfine -N -w 10 -r 300 --export-json "$work/start.json" "$work/trivial" \
  "$bin --headless --script bench/start_to_quit.vds" >/dev/null 2>&1
startup=$(python3 -c 'import json,sys
r=json.load(open(sys.argv[1]))["results"]
print("%.1f ms (median; a trivial program %.1f ms)" % (r[1]["median"] * 1e3, r[0]["median"] * 1e3))' "$work/start.json")

window=$( (tests/window/window_cpu.sh "$bin" 5 2>&1 || true) | sed -n "s/^window cpu: \(idle.*\)/\1/p")
# The whole output first: grep -q would end the pipe early, and pipefail would count that.
paceRun=$("$dir/tests/veldran_tests" --gtest_filter='HostPacing.HundredStamps*' 2>&1 || true)
pace=$(grep -Eq '^\[       OK' <<<"$paceRun" && echo "100 stamps at SP = 100 in 1 s within 10 %" ||
  echo "out of pace")

cat <<TABLE
| what | measured | goal |
|---|---|---|
| window: idle on the main screen; mouse moving ~200/s | $window | under 1 %; under 10 % |
| brush with the right button held (real-time host) | $pace | within 10 % |
| whole-picture save over the old image (\`BM_ScreenSaveWholePicture\`) | $(ratio BM_ScreenSaveWholePicture) of one in-place \`pwrite()\` | under 1 ms |
| whole-picture load (\`BM_ScreenLoadWholePicture\`) | $(ratio BM_ScreenLoadWholePicture) of one \`read()\` | under 1 ms |
| the same after the pattern-edit page changed (\`BM_ScreenLoadWholePictureAfterEditing\`) | $(ratio BM_ScreenLoadWholePictureAfterEditing) of one \`read()\` | |
| screenshot (\`BM_Screenshot\`) | $(ratio BM_Screenshot) (RGB at libpng defaults) | at most 3 ms |
| headless start to quit (\`bench/start_to_quit.vds\`) | $startup | under 10 ms |
TABLE
