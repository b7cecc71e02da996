#!/usr/bin/env bash
# The quit question in the window takes its first RETURN, however the keys come: STOP, y, RETURN
# end the program with status 0 and no second RETURN, sent in one burst and with pauses between
# them. Without a window manager nothing has the focus, so `xdotool key --window` sends synthetic
# events (XSendEvent); under openbox the window has the focus and xdotool sends XTEST events.
# An xdotool whose window closed on a key's press dies before the release (BadWindow), so the X
# server holds that key down, auto-repeating, into the next start, which then never sees that
# key's next press: after every start the keys it used are let go through XTEST.
# Usage: quit_test.sh VELDRAN_BINARY
set -u

self=$0
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"
begin_program_test VELDRAN_BINARY "$@"
fail() { fail_with_stderr "quit window test ($mode, $way)" "$@"; }

past_title() { [[ "$(xdotool getwindowname "$wid" 2>/dev/null)" != *"title:"* ]]; }
ended() { ! kill -0 "$app" 2>/dev/null; }

# Starts the program on fresh drives and waits for its window and the end of the title wait.
start() {
  start_on_fresh_drives
  wait_for 50 past_title || fail "the title wait did not end"
  sleep 0.3  # the main screen's first passes
}

# STOP, y, RETURN the way $way names; the program must end on that RETURN alone.
quit_once() {
  way=$1
  start
  case $way in
    burst) xdotool key --window "$wid" --delay 0 Pause y Return ;;
    paced) xdotool key --window "$wid" --delay 50 Pause y Return ;;
    apart)
      xdotool key --window "$wid" Pause
      sleep 0.3
      xdotool key --window "$wid" y
      sleep 0.2
      xdotool key --window "$wid" Return
      ;;
  esac 2>/dev/null  # the release after the window closed has no window
  wait_for 30 ended || fail "STOP, y, RETURN did not end the program (a second RETURN needed)"
  wait "$app"
  local status=$?
  app=""
  xdotool keyup Pause y Return
  [ "$status" -eq 0 ] || fail "exit status $status, not 0"
  [ ! -s "$work/stderr" ] || fail "messages on the way out"
}

for mode in bare openbox; do
  [ "$mode" = openbox ] && start_openbox
  for way in burst paced apart; do quit_once "$way"; done
  echo "quit window test ($mode): passed"
done
