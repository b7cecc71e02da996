#!/usr/bin/env bash
# CPU the window costs under a virtual X server: on the main screen idle, while the mouse moves
# about 200 times a second, and in the open panel with the right button held (on a swatch, then
# off one) for 10 seconds. Prints each as percent of one core, and how often the idle window
# wakes; fails far beyond the goals (idle under 1 %, moving under 10 %, a few wake-ups a second
# for the text cursor's blink), since shared machines are noisy, and for the held button at its
# goal itself, 3 %: a painter waiting with a button down idles as it does with none.
# Usage: window_cpu.sh VELDRAN_BINARY [SECONDS]
set -u

self=$0
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"
begin_program_test "VELDRAN_BINARY [SECONDS]" "$@"
seconds=${2:-3}
idle_limit=50    # tenths of a percent
moving_limit=250
wakeups_limit=40  # a second, in all of the program's threads
held_limit=30      # tenths of a percent, over held_seconds
held_seconds=10
moves_per_second=200
fail() {
  echo "window cpu: $*" >&2
  exit 1
}

# Clock ticks of CPU the process has used (user + system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
# Tenths of a percent of one core used while the command after the first argument runs for it seconds.
measure() {
  local before after
  before=$(cpu_ticks)
  "$@"
  after=$(cpu_ticks)
  echo $(((after - before) * 1000 / $(getconf CLK_TCK) / seconds))
}
# Times the program's threads went to sleep and woke again.
wakeups() { cat /proc/"$app"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
idle() { sleep "$seconds"; }
moving() {
  local steps=$((seconds * moves_per_second)) args=() i
  for ((i = 0; i < steps; i++)); do
    args+=(mousemove --window "$wid" $((100 + (i * 7) % 400)) $((100 + (i * 3) % 200)) sleep 0.005)
  done
  xdotool "${args[@]}"
}

mkdir -p "$work/A" "$work/B" "$work/C"
cd "$work" || fail "no work folder"
XDG_DATA_HOME="$work" "$bin" --scale 1 --drive "A=$work/A" --drive "B=$work/B" \
  --drive "C=$work/C" 2>/dev/null &
app=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^veldran' | head -n 1)
[ -n "$wid" ] || fail "no window appeared"
sleep 3  # past the title wait, on the main screen
woken=$(wakeups)
idle_cpu=$(measure idle)
idle_wakeups=$((($(wakeups) - woken) / seconds))
moving_cpu=$(measure moving)
# The panel at (200, 150), its swatch 2 at offset (76, 24); (260, 300) is below the grid.
held_in_panel() {
  xdotool mousemove --window "$wid" 276 174 mousedown 3
  sleep $((held_seconds / 2))
  xdotool mousemove --window "$wid" 260 300
  sleep $((held_seconds / 2))
}
xdotool mousemove --window "$wid" 200 150 click 1
sleep 0.5
held_cpu=$(seconds=$held_seconds measure held_in_panel)
xdotool mouseup 3
tenths() { printf '%d.%d' $(($1 / 10)) $(($1 % 10)); }
echo "window cpu: idle $(tenths "$idle_cpu") %, mouse moving $(tenths "$moving_cpu") % of one core;" \
  "idle wake-ups $idle_wakeups a second; right button held in the panel $(tenths "$held_cpu") %"
[ "$held_cpu" -le "$held_limit" ] || fail "the right button held in the panel costs above 3 %"
[ "$idle_cpu" -le "$idle_limit" ] || fail "idle far above its goal"
[ "$idle_wakeups" -le "$wakeups_limit" ] || fail "the idle window wakes far too often"
[ "$moving_cpu" -le "$moving_limit" ] || fail "moving far above its goal"
