# Sourced by the window scripts: runs the script again inside a virtual X server of its own
# (no window manager), with its arguments.
if [ -z "${VELDRAN_WINDOW_TEST_DISPLAY:-}" ]; then
  export VELDRAN_WINDOW_TEST_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

# In a sanitizer build the X, GL and D-Bus libraries the window loads report leaks of their own.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
