#!/usr/bin/env bash
# The window under a virtual X server: after the title wait the screen shows the title texts and
# the pointer (checked on the program's own F12 screenshot, which goes into the pictures folder's
# veldran folder, made for it), and STOP, Y, RETURN end the program with status 0. Before that,
# the window on SDL's offscreen display, which tells nothing of its refreshes.
# Usage: window_test.sh VELDRAN_BINARY (with VELDRAN_WINDOW_TEST_KEEP=DIR the screenshot is kept)
set -u

self=$0
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"
need_binary VELDRAN_BINARY "$@"

# Without a display the program says so in one line, with the way to run headless, and exits 1.
if [ -z "${VELDRAN_WINDOW_TEST_DISPLAY:-}" ]; then
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME=/nonexistent "$1" 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] ||
    [[ "$out" != *"--headless --script FILE"* ]]; then
    echo "window test: without a display: status $status, output: $out" >&2
    exit 1
  fi
fi

# On a display that tells nothing of its refreshes (SDL's offscreen one, no X server behind it),
# the window runs without a message, and SIGTERM ends it with status 143.
if [ -z "${VELDRAN_WINDOW_TEST_DISPLAY:-}" ]; then
  plain=$(mktemp -d)
  mkdir -p "$plain/A" "$plain/B" "$plain/C"
  # (In a sanitizer build SDL's libraries report leaks of their own.)
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen XDG_DATA_HOME="$plain" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$1" \
    --drive "A=$plain/A" --drive "B=$plain/B" --drive "C=$plain/C" 2>"$plain/stderr" &
  plain_app=$!
  sleep 2.5  # past the title wait, into the main screen
  kill -0 "$plain_app" 2>/dev/null || { echo "window test: offscreen: the window ended" >&2; exit 1; }
  kill -TERM "$plain_app"
  wait "$plain_app"
  status=$?
  if [ "$status" -ne 143 ] || [ -s "$plain/stderr" ]; then
    echo "window test: offscreen: status $status, messages: $(cat "$plain/stderr")" >&2
    exit 1
  fi
  rm -rf "$plain"
fi

in_virtual_display "$@"

bin=$(realpath "$1")
work=$(mktemp -d)
app=""

fail() { fail_with_stderr "window test" "$@"; }
cleanup() {
  stop_pid "$app"
  rm -rf "$work"
}
trap cleanup EXIT

running() { kill -0 "$app" 2>/dev/null; }
key() { xdotool key --delay 60 "$@"; sleep 0.3; }

mkdir -p "$work/A" "$work/B" "$work/C" "$work/data"
# A PNG reader (RGB or indexed) the screenshot checks share.
png_reader="$work/read_png.py"
cat >"$png_reader" <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            assert (depth, color) == (8, 2) or (color == 3 and depth in (1, 2, 4, 8)), \
                "neither RGB nor indexed"
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    if color == 3:  # indexed: unfiltered rows (filter 0) expanded through the palette
        stride = (width * depth + 7) // 8
        rows = []
        for y in range(height):
            line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
            assert line[0] == 0, "filtered indexed row"
            per = 8 // depth
            idx = [(line[1 + x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1)
                   for x in range(width)]
            rows.append(b"".join(palette[i] for i in idx))
        return width, height, rows
    stride = width * 3
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows

PY
export VELDRAN_PNG_READER="$png_reader"
cd "$work" || fail "no work folder"
shots="$work/pictures/veldran"
XDG_DATA_HOME="$work/data" XDG_PICTURES_DIR="$work/pictures" "$bin" --scale 1 \
  --drive "A=$work/A" --drive "B=$work/B" --drive "C=$work/C" 2>"$work/stderr" &
app=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^veldran' | head -n 1)
[ -n "$wid" ] || fail "no window appeared"
# No window manager runs here: put the pointer over the window and give it the focus.
xdotool mousemove --window "$wid" 320 300
xdotool windowfocus "$wid" 2>/dev/null
# The title wait ends by itself; a key typed after it would stay queued and become part of the
# answer to the quit question, so no key is pressed before STOP.
sleep 2.5

key F12
wait_for 50 sh -c 'ls "$1"/veldran-*.png >/dev/null 2>&1' _ "$shots" ||
  fail "F12 wrote no screenshot into $shots"
shot=$(ls "$shots"/veldran-*.png | head -n 1)
[ -z "$(ls "$work"/veldran-*.png 2>/dev/null)" ] || fail "F12 wrote into the current folder"
# The title names the shot for two seconds: looked for at once, before the slow checks below.
wait_for 15 sh -c '[ "$(xdotool getwindowname "$1")" = "veldran - screenshot saved: $2" ]' _ \
  "$wid" "$shot" || fail "title after F12: $(xdotool getwindowname "$wid")"
sleep 0.5  # the file is complete once the program is back in its loop
[ -n "${VELDRAN_WINDOW_TEST_KEEP:-}" ] && cp "$shot" "$VELDRAN_WINDOW_TEST_KEEP/"

# The title texts (text colour 0 on the white background) near rows 1 and 12, the pointer near
# (30, 30), and plain background between them.
python3 - "$shot" <<'PY' || fail "the screenshot does not show the title screen"
import os, sys
exec(open(os.environ["VELDRAN_PNG_READER"]).read())
width, height, rows = read_png(sys.argv[1])
assert (width, height) == (640, 400), f"size {width}x{height}"
pixel = lambda x, y: rows[y][3 * x:3 * x + 3]
dark = lambda x, y: sum(pixel(x, y)) < 3 * 96

def dark_count(x1, y1, x2, y2):
    return sum(dark(x, y) for y in range(y1, y2) for x in range(x1, x2))

title = dark_count(200, 0, 440, 48)        # about row 1 from column 25
greeting = dark_count(240, 176, 416, 224)  # about row 12 from column 30
pointer = len({pixel(x, y) for y in range(10, 50) for x in range(20, 45)})
background = {pixel(x, y) for y in range(240, 320) for x in range(100, 500)}
print(f"title {title} dark pixels, greeting {greeting}, pointer colours {pointer}, "
      f"background colours {len(background)}")
assert title > 50 and greeting > 50, "title texts missing"
assert pointer >= 2, "pointer missing"
assert len(background) == 1, "background not plain"
PY

# Two seconds after the shot the title shows the painter's state again.
sleep 2.5
title=$(xdotool getwindowname "$wid")
[ "$title" = "veldran - choose a paint size: SHIFT, then 1-5" ] || fail "title after the shot: $title"

# Full screen on and off with no window manager: the pointer still lands where the mouse is.
key F11
sleep 1
key F11
sleep 1
xdotool mousemove --window "$wid" 200 150
sleep 0.2
xdotool mousemove --window "$wid" 201 151
sleep 0.5
rm -f "$shots"/veldran-*.png
key F12
wait_for 50 sh -c 'ls "$1"/veldran-*.png >/dev/null 2>&1' _ "$shots" ||
  fail "the second F12 wrote no screenshot"
sleep 0.5
shot=$(ls "$shots"/veldran-*.png | head -n 1)
[ -n "${VELDRAN_WINDOW_TEST_KEEP:-}" ] && cp "$shot" "$VELDRAN_WINDOW_TEST_KEEP/after-f11.png"
VELDRAN_PNG_READER="$png_reader" python3 - "$shot" <<'PY' || fail "after F11 twice the pointer is not under the mouse"
import os, sys
exec(open(os.environ["VELDRAN_PNG_READER"]).read())
width, height, rows = read_png(sys.argv[1])
pixel = lambda x, y: rows[y][3 * x:3 * x + 3]
near = len({pixel(x, y) for y in range(135, 175) for x in range(185, 225)})
far = len({pixel(x, y) for y in range(240, 320) for x in range(300, 500)})
print(f"pointer colours near the mouse {near}, far from it {far}")
assert near >= 2 and far == 1
PY

running || fail "the program ended before STOP"
key Pause
key y Return
wait_for 150 sh -c "! kill -0 $app 2>/dev/null" || fail "the program did not end after STOP, Y, RETURN"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "exit status $status after STOP, Y, RETURN"

# A --screenshot-dir that cannot be made (a file is in its way): F12 says so in the title, and
# the program warns once however often F12 is pressed.
: >"$work/file"
XDG_DATA_HOME="$work/data" "$bin" --scale 1 --screenshot-dir "$work/file/shots" \
  --drive "A=$work/A" --drive "B=$work/B" --drive "C=$work/C" 2>"$work/stderr" &
app=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^veldran' | head -n 1)
[ -n "$wid" ] || fail "no window appeared with --screenshot-dir"
xdotool mousemove --window "$wid" 320 300
xdotool windowfocus "$wid" 2>/dev/null
sleep 2.5
key F12
wait_for 15 sh -c '[ "$(xdotool getwindowname "$1")" = "veldran - no screenshot: cannot make $2: Not a directory" ]' _ \
  "$wid" "$work/file/shots" || fail "title after F12 into a folder that cannot be made: $(xdotool getwindowname "$wid")"
key F12
sleep 0.5
[ "$(grep -c "cannot make" "$work/stderr")" -eq 1 ] || fail "not one warning for two failed shots"
stop_pid "$app"
app=""
echo "window test: passed"
