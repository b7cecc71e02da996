#!/usr/bin/env python3
"""Prints where two files a scenario compares first differ, readably.

A page dump (PGM) gives its first differing pixels with their coordinates; any other file its
first differing bytes with their offsets. Text dumps are compared with `diff -u` instead.
Usage: first_differences.py EXPECTED ACTUAL
"""

import sys

SHOWN = 10  # differences printed


def pgm(data):
    """(width, height, pixels) of a binary PGM, or None when it is not one."""
    fields, at = [], 0
    if not data.startswith(b"P5"):
        return None
    while len(fields) < 4:
        while at < len(data) and data[at:at + 1].isspace():
            at += 1
        start = at
        while at < len(data) and not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    try:
        width, height = int(fields[1]), int(fields[2])
    except ValueError:
        return None
    return width, height, data[at + 1:]


def main():
    expected, actual = (open(p, "rb").read() for p in sys.argv[1:3])
    pages = pgm(expected), pgm(actual)
    if all(pages) and pages[0][:2] == pages[1][:2]:
        width = pages[0][0]
        where = lambda i: f"pixel ({i % width}, {i // width})"
        expected, actual = pages[0][2], pages[1][2]
    else:
        if all(pages):
            print(f"  page of {pages[0][0]} x {pages[0][1]} expected, {pages[1][0]} x {pages[1][1]} written")
            return
        where = lambda i: f"byte {i}"
    if len(expected) != len(actual):
        print(f"  {len(expected)} bytes expected, {len(actual)} written")
    shown = 0
    for i, (e, a) in enumerate(zip(expected, actual)):
        if e != a:
            print(f"  {where(i)}: expected {e}, written {a}")
            shown += 1
            if shown == SHOWN:
                break
    total = sum(e != a for e, a in zip(expected, actual))
    if total > shown:
        print(f"  ... {total} differ in all")


if __name__ == "__main__":
    main()
