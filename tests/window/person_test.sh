#!/usr/bin/env bash
# The window as a person uses it, under a virtual X server, once without a window manager and
# once with openbox: a tap of f3 hides the pointer and the next one shows it again (one toggle
# per tap), and STOP after stray keys on the main screen still ends the program on Y, RETURN.
# The other endings, which the window raises at an input query and which pass through the
# running program back to the window: SIGTERM ends a run with status 143 (without a window
# manager), and two closes through openbox (alt+F4) with status 0.
# Usage: person_test.sh VELDRAN_BINARY
set -u

self=$0
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"
begin_program_test VELDRAN_BINARY "$@"
fail() { fail_with_stderr "person window test ($mode)" "$@"; }

# A tap as a person makes it: the key is down for a tenth of a second.
tap() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.4
}
# Whether the painter's pointer shows at (320, 300): the main screen is one plain colour, and the
# pointer adds another. The window's own content is read, without the X cursor.
pointer_shown() {
  import -window "$wid" -crop 40x40+300+280 +repage "$work/near.ppm" 2>/dev/null ||
    fail "cannot read the window"
  [ "$(convert "$work/near.ppm" -format %k info:)" -ge 2 ]
}

# Starts the program on fresh drives and waits for its window and the end of the title wait.
start() {
  start_on_fresh_drives
  xdotool windowactivate "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
  sleep 2.5  # the title wait ends by itself
}

# Waits for the program to end; checks its status and that it wrote nothing.
ends_with() {
  local expected=$1 how=$2
  wait_for 150 sh -c "! kill -0 $app 2>/dev/null" || fail "the program did not end after $how"
  wait "$app"
  local status=$?
  app=""
  [ "$status" -eq "$expected" ] || fail "exit status $status after $how, not $expected"
  [ ! -s "$work/stderr" ] || fail "messages after $how"
}

run_once() {
  mode=$1
  [ "$mode" = openbox ] && start_openbox
  start
  # The pointer follows motion that comes after the program started its mouse.
  xdotool mousemove --window "$wid" 310 290
  sleep 0.2
  xdotool mousemove --window "$wid" 320 300
  sleep 0.3

  pointer_shown || fail "no pointer after the title"
  tap F3
  ! pointer_shown || fail "one tap of f3 left the pointer shown"
  tap F3
  pointer_shown || fail "the second tap of f3 did not show the pointer again"

  # Stray keys where nothing reads them: letters and function-key texts.
  xdotool type --delay 50 "qwerty"
  tap F5
  tap F3
  tap Pause
  xdotool type --delay 100 "y"
  tap Return
  ends_with 0 "STOP after stray keys, Y, RETURN"

  start
  if [ "$mode" = openbox ]; then
    xdotool key --window "$wid" alt+F4
    sleep 0.5
    xdotool key --window "$wid" alt+F4
    ends_with 0 "two closes"
  else
    kill -TERM "$app"
    ends_with 143 "SIGTERM"
  fi
  stop_pid "$wm"
  wm=""
  echo "person window test ($mode): passed"
}

run_once bare
run_once openbox
