#!/usr/bin/env bash
# Input-to-screen latency of the window under a virtual X server, each figure beside the floor an
# SDL program reaches in the same run (latency_floor, which redraws on every event): a pointer
# move, f3, the last move of a burst, and a brush stamp at the brush delays 100 (the default) and
# 3000 (the slowest). A burst's last move is also timed to the refresh that shows it, by the
# refresh times the X server reports (Xvfb's are a 60 Hz clock of its own), with the share of
# bursts shown on the first refresh after their last move. Prints a table of medians and 99th
# percentiles in milliseconds; fails only far beyond the goals (a stamp within 3 ms of the press
# at any delay; a burst on the refresh after it, as the floor's), as shared machines are noisy:
# a stamp later than 5 ms at the 99th percentile, or fewer than 70 % of the bursts on the next
# refresh, in a row measured again to be sure (a busy machine holds the X server up for a few
# milliseconds now and then, the floor's too).
# Usage: window_latency.sh VELDRAN_BINARY LATENCY_PROBE LATENCY_FLOOR [SAMPLES]
#   SAMPLES (default 20, at most 100) is the samples of every row, three times as many of the
#   bursts; bench/latency.sh asks for more.
set -u

self=$0
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"
begin_program_test "VELDRAN_BINARY LATENCY_PROBE LATENCY_FLOOR [SAMPLES]" "$@"
probe=$(realpath "$2")
floor=$(realpath "$3")
samples=${4:-20}
stamp_limit_ms=5
bursts=$((samples * 3))
on_next_floor_pct=70  # of the bursts, on the first refresh after their last move
fail() { fail_with_stderr "window latency" "$@"; }

# Starts a program and waits for its window, named by the first argument.
start() {
  local name=$1
  shift
  "$@" 2>"$work/stderr" &
  app=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "$name" | head -n 1)
  [ -n "$wid" ] || fail "no window $name appeared"
  xdotool windowactivate "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
}
# One row of the probe: "p50 p99" in milliseconds, for bursts followed by "refresh_p50
# refresh_p99 on_next". A probe that fails shows a second in its row and fails the test at the end
# (the rows run in subshells, so it is noted in a file).
measure() {
  local line
  if ! line=$("$probe" "$wid" "$@"); then
    echo "window latency: the probe failed: $*" >&2
    echo "$*" >>"$work/probe_failures"
    line="p50=1000 p99=1000"
    [ "$1" = burst ] && line+=" refresh_p50=1000 refresh_p99=1000 on_next=0"
  fi
  echo "$line" | sed -E 's/^[a-z0-9]+ n=[0-9]+ //; s/ max=[0-9.]+//; s/[a-z_0-9]+=//g'
}
# Whether fewer than on_next_floor_pct of the bursts of a row were on the next refresh.
missed_refreshes() {
  local fields
  read -ra fields <<<"$1"
  [ $((fields[4] * 100)) -lt $((on_next_floor_pct * bursts)) ]
}
# Bursts, once more when too few were on the next refresh.
burst_rows() {
  local row
  row=$(measure burst "$bursts")
  missed_refreshes "$row" && row=$(measure burst "$bursts")
  echo "$row"
}
# Whether the 99th percentile of a row ("p50 p99") is beyond the limit.
too_late() { awk -v p="${1#* }" -v l="$stamp_limit_ms" 'BEGIN { exit !(p > l) }'; }
# Stamps at the brush delay set now (SAMPLES SETTLE_MS FIRST_SPOT), on fresh spots once more when
# they are beyond the limit.
stamps() {
  local row
  row=$(measure stamp "$@")
  too_late "$row" && row=$(measure stamp "$1" "$2" $(($3 + 100)))
  echo "$row"
}
key() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.3
}

start '^latency floor$' "$floor"
floor_move=$(measure move "$samples")
floor_f3=$(measure f3 $(((samples + 1) / 2 * 2)))
floor_burst=$(measure burst "$bursts")
floor_stamp=$(measure stamp "$samples")
{ stop_pid "$app" && wait "$app"; } 2>/dev/null

mkdir -p "$work/A" "$work/B" "$work/C" "$work/data"
cd "$work" || fail "no work folder"
start '^veldran' env XDG_DATA_HOME="$work/data" "$bin" --scale 1 \
  --drive "A=$work/A" --drive "B=$work/B" --drive "C=$work/C"
sleep 2.5  # the title wait ends by itself
# Paint size 5 (the whole tile) from the panel, which the left button opens.
xdotool mousemove --window "$wid" 500 300 click 1
sleep 0.5
key 5
sleep 1.2  # the size notice
key space
sleep 0.3
move=$(measure move "$samples")
f3=$(measure f3 $(((samples + 1) / 2 * 2)))  # an even count leaves the pointer shown
burst=$(burst_rows)
stamp100=$(stamps "$samples" 100 0)
# Brush delay 3000: the file menu's mouse speed (SPACE, 5 on the pattern-edit screen).
key F9
key space
key 5
xdotool type --delay 60 3000
key Return
xdotool key ctrl+l
sleep 0.5
# Spots the stamps at delay 100 left alone (the samples are at most 100).
stamp3000=$(stamps $(((samples + 1) / 2)) 350 200)
[ -s "$work/stderr" ] && fail "the program wrote messages"

printf '%-24s %17s %17s\n' "window (ms)" "p50 / p99" "floor p50 / p99"
row() { printf '%-24s %8s / %-6s %8s / %-6s\n' "$1" $2 $3; }
row "pointer move" "$move" "$floor_move"
row "f3" "$f3" "$floor_f3"
read -ra b <<<"$burst"
read -ra fb <<<"$floor_burst"
row "a burst's last move" "${b[0]} ${b[1]}" "${fb[0]} ${fb[1]}"
row "  to its refresh" "${b[2]} ${b[3]}" "${fb[2]} ${fb[3]}"
printf '%-24s %17s %17s\n' "  on the next refresh" "${b[4]} of $bursts" "${fb[4]} of $bursts"
row "stamp, delay 100" "$stamp100" "$floor_stamp"
row "stamp, delay 3000" "$stamp3000" "$floor_stamp"

[ -s "$work/probe_failures" ] && fail "the probe failed: $(tr '\n' ';' <"$work/probe_failures")"
if missed_refreshes "$floor_burst"; then
  echo "window latency: NOT JUDGED: the floor itself had only ${fb[4]} of $bursts bursts on the" \
    "next refresh; the machine is too busy to judge the window's" >&2
elif missed_refreshes "$burst"; then
  fail "only ${b[4]} of $bursts bursts were on the first refresh after their last move"
fi
for s in "$stamp100" "$stamp3000"; do
  too_late "$s" && fail "a stamp shows ${s#* } ms after the press (99th percentile)"
done
echo "window latency: passed"
