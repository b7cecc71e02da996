#!/usr/bin/env python3
"""Every test picture read by veldran's PNG reader as PIL reads it, then imported.

Usage: png_reference_test.py PNG_DECODE VELDRAN FOLDER
For each .png under FOLDER that PIL reads: veldran's reader must give the same 8-bit RGBA pixels
(PIL keeps 16-bit grey samples whole; they are compared by their high byte, as 16-bit colour is).
A file PIL refuses must be refused by veldran too. Then `veldran import --reduce` of each file
must succeed or fail with one message naming the file (status 0 or 1, nothing else). Prints a
table: file, what the reader gave, what the import gave. Exit status 0 when every file agrees.
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image

SCREEN = (640, 400)
SIXTEEN_BIT_GREY = ("I", "I;16", "I;16B")
IHDR_BIT_DEPTH = 24  # offset of the bit depth in a PNG file (signature, chunk header, size)

# Files where PIL cannot give the truth, and what veldran's reader does with each instead.
# PIL reads without checking CRCs, pads a file that ends early, and shows a palette index past
# the palette as a grey level; libpng (veldran) refuses all three.
REFUSED_THOUGH_PIL_READS = {
    "crashers/badcrc.png": "IDAT: CRC error",
    "crashers/huge_IDAT.png": "the file ends early",
    "badpal/regression-palette-8.png": "names colour",
    "badpal/small-palette-1.png": "names colour",
    "badpal/small-palette-2.png": "names colour",
    "badpal/small-palette-4.png": "names colour",
    "badpal/small-palette-8.png": "names colour",
    "badpal/test-palette-1.png": "names colour",
    "badpal/test-palette-2.png": "names colour",
    "badpal/test-palette-4.png": "names colour",
    "badpal/test-palette-8.png": "names colour",
}
# PIL refuses a file whose ancillary chunks are empty; veldran does not read those chunks.
READ_THOUGH_PIL_REFUSES = {"crashers/empty_ancillary_chunks.png"}


def pil_rgba(path):
    """(width, height, RGBA bytes) as PIL decodes the file."""
    with Image.open(path) as im:
        im.load()
        if im.mode in SIXTEEN_BIT_GREY:
            key = im.info.get("transparency")
            out = bytearray()
            for v in im.getdata():
                g = v >> 8
                out += bytes((g, g, g, 0 if v == key else 255))
            return im.width, im.height, bytes(out)
        rgba = bytearray(im.convert("RGBA").tobytes())
        key = im.info.get("transparency")
        depth = open(path, "rb").read()[IHDR_BIT_DEPTH]
        if im.mode in ("1", "L") and depth < 8 and isinstance(key, int):
            # PIL scales grey samples of 1, 2 and 4 bits to 8 but compares the tRNS key unscaled.
            grey = key * 255 // ((1 << depth) - 1)
            for i in range(0, len(rgba), 4):
                if rgba[i] == grey:
                    rgba[i + 3] = 0
        return im.width, im.height, bytes(rgba)


def veldran_rgba(decoder, path):
    """(width, height, RGBA bytes), or the reader's message."""
    r = subprocess.run([decoder, path], capture_output=True)
    if r.returncode != 0:
        return r.stderr.decode().strip()
    header, _, pixels = r.stdout.partition(b"\n")
    w, h = (int(n) for n in header.split())
    return w, h, pixels


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def compare(decoder, path, name):
    """(reader column, failure or None)."""
    if name in REFUSED_THOUGH_PIL_READS:
        got = veldran_rgba(decoder, path)
        if isinstance(got, str) and REFUSED_THOUGH_PIL_READS[name] in got:
            return "refused: " + got.split(": ", 1)[-1], None
        return "read", f"expected a refusal ({REFUSED_THOUGH_PIL_READS[name]}), got {got!s:.80}"
    try:
        want = pil_rgba(path)
    except Exception as e:  # PIL refuses it
        got = veldran_rgba(decoder, path)
        if isinstance(got, str):
            return "refused: " + got.split(": ", 1)[-1], None
        if name in READ_THOUGH_PIL_REFUSES:
            return "read (PIL refuses it)", None
        return "read", f"PIL refuses it ({e}) but veldran reads it"
    if want[0] > SCREEN[0] or want[1] > SCREEN[1]:
        return "larger than the screen", None
    got = veldran_rgba(decoder, path)
    if isinstance(got, str):
        return "refused", f"PIL reads it, veldran refuses it: {got}"
    if got[:2] != want[:2]:
        return "read", f"size {got[:2]}, PIL {want[:2]}"
    if got[2] != want[2]:
        i = first_difference(got[2], want[2])
        pixel, channel = divmod(i, 4)
        return "read", (f"pixel {pixel} channel {channel}: {got[2][i]}, PIL {want[2][i]}")
    return "read, same as PIL", None


def imported(veldran, path, scratch):
    r = subprocess.run([veldran, "import", path, os.path.join(scratch, "OUT.p16"), "--reduce",
                        "--quiet"], capture_output=True)
    lines = r.stderr.decode().splitlines()
    if r.returncode == 0 and not lines:
        return "imported", None
    if r.returncode == 1 and len(lines) == 1 and lines[0].startswith("veldran import: " + path):
        return "refused: " + lines[0].split(": ", 2)[-1], None
    return f"status {r.returncode}", f"import gave status {r.returncode}: {lines}"


def main():
    decoder, veldran, folder = sys.argv[1:4]
    files = sorted(os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs
                   if f.endswith(".png"))
    failures = []
    print(f"{'file':45} {'reader':40} import")
    with tempfile.TemporaryDirectory() as scratch:
        for path in files:
            name = os.path.relpath(path, folder).split("/", 1)[-1]
            read, failed = compare(decoder, path, name)
            if failed:
                failures.append(f"{path}: {failed}")
            imp, failed = imported(veldran, path, scratch)
            if failed:
                failures.append(f"{path}: {failed}")
            print(f"{os.path.relpath(path, folder):45} {read[:40]:40} {imp}")
    print(f"{len(files)} files, {len(failures)} differ from what they should")
    for f in failures:
        print("FAIL", f)
    return 1 if failures or not files else 0


if __name__ == "__main__":
    sys.exit(main())
