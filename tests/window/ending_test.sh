#!/usr/bin/env bash
# The ways a window run ends besides the quit sequence, each raised by the window at an input
# query and passed through the running program back to the window: SIGTERM ends it with status
# 143 (without a window manager), and two closes through openbox (alt+F4) end it with status 0.
# Usage: ending_test.sh VELDRAN_BINARY
set -u

self=$0
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"
need_binary VELDRAN_BINARY "$@"
in_virtual_display "$@"

bin=$(realpath "$1")
work=$(mktemp -d)
app=""
wm=""

fail() { fail_with_stderr "window ending test" "$@"; }
cleanup() {
  stop_pid "$app"
  stop_pid "$wm"
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the program on drives of its own and waits for its window and the end of the title wait.
start() {
  rm -rf "$work/run" && mkdir -p "$work/run/A" "$work/run/B" "$work/run/C" "$work/run/data"
  cd "$work/run" || fail "no work folder"
  XDG_DATA_HOME="$work/run/data" "$bin" --scale 1 \
    --drive "A=$work/run/A" --drive "B=$work/run/B" --drive "C=$work/run/C" 2>"$work/stderr" &
  app=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^veldran' | head -n 1)
  [ -n "$wid" ] || fail "no window appeared"
  xdotool windowactivate "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
  sleep 2.5
}

# Waits for the program to end and checks its status and that it wrote nothing.
ends_with() {
  local expected=$1 how=$2
  wait_for 100 sh -c "! kill -0 $app 2>/dev/null" || fail "the program did not end after $how"
  wait "$app"
  local status=$?
  app=""
  [ "$status" -eq "$expected" ] || fail "exit status $status after $how, not $expected"
  [ ! -s "$work/stderr" ] || fail "messages after $how"
}

start
kill -TERM "$app"
ends_with 143 "SIGTERM"

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
start
xdotool key --window "$wid" alt+F4
sleep 0.5
xdotool key --window "$wid" alt+F4
ends_with 0 "two closes"
echo "window ending test: passed"
