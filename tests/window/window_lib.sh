# shellcheck shell=bash disable=SC2154  # self is set by the sourcing script
# Shared by the window tests (sourced; the sourcing script sets `self` to its own path first):
# the binary argument's check, the run inside a virtual X server of its own, the program started
# on fresh drives, and helpers to wait for a condition and stop a process.

# Checks that the first argument is an executable; `usage` names the arguments.
need_binary() {
  local usage=$1
  shift
  if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $self $usage" >&2
    exit 2
  fi
}

# Runs the test again inside a virtual X server of its own (no window manager), with its arguments.
in_virtual_display() {
  if [ -z "${VELDRAN_WINDOW_TEST_DISPLAY:-}" ]; then
    export VELDRAN_WINDOW_TEST_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$self" "$@"
  fi
  # In a sanitizer build the X, GL and D-Bus libraries the window loads report leaks of their own.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Ends a process this test started, if it still runs.
stop_pid() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null
    sleep 0.5
    kill -9 "$1" 2>/dev/null
  fi
}

# Says what failed, then what the program wrote to $work/stderr, and ends the test.
fail_with_stderr() {
  local who=$1
  shift
  echo "$who: $*" >&2
  [ -s "$work/stderr" ] && sed 's/^/  veldran: /' "$work/stderr" >&2
  exit 1
}

# The start of a test that runs the program in its own X server, now and then under a window
# manager: checks the binary argument (`usage` names the arguments), runs again inside a virtual
# X server, and sets bin (the binary's path), work (the test's own folder, removed at the end
# with the program and the window manager) and app and wm (their process ids, none yet).
begin_program_test() {
  local usage=$1
  shift
  need_binary "$usage" "$@"
  in_virtual_display "$@"
  bin=$(realpath "$1")
  work=$(mktemp -d)
  app=""
  wm=""
  trap end_program_test EXIT
}
end_program_test() {
  { stop_pid "$app" && wait "$app"; } 2>/dev/null  # no "Killed" notice for a slow end
  stop_pid "$wm"
  rm -rf "$work"
}

# Starts the program on fresh drives in $work/run, its messages in $work/stderr, and waits for
# its window: sets app and wid. The test's own `fail` says what went wrong.
start_on_fresh_drives() {
  rm -rf "$work/run" && mkdir -p "$work/run/A" "$work/run/B" "$work/run/C" "$work/run/data"
  cd "$work/run" || fail "no work folder"
  XDG_DATA_HOME="$work/run/data" "$bin" --scale 1 \
    --drive "A=$work/run/A" --drive "B=$work/run/B" --drive "C=$work/run/C" 2>"$work/stderr" &
  app=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^veldran' | head -n 1)
  [ -n "$wid" ] || fail "no window appeared"
}

# Starts openbox as the window manager: sets wm.
start_openbox() {
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
}
