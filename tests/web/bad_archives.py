#!/usr/bin/env python3
"""Writes the archives a drive restore must refuse whole, and one it must take in part, into the
folder given: NAME.zip for each NAME below."""
import io
import os
import struct
import sys
import zipfile

GOOD = bytes(range(256)) * 4  # a pattern file's 1024 bytes
CENTRAL = b"PK\x01\x02"


def archive(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in entries:
            z.writestr(info, data)
    return bytearray(out.getvalue())


def claiming(size):
    """One entry whose headers claim `size` bytes (the data inflates to far less)."""
    data = archive([("HUGE.P16", bytes(1 << 20))])
    for sig, offset in ((b"PK\x03\x04", 22), (CENTRAL, 24)):
        at = data.find(sig)
        struct.pack_into("<I", data, at + offset, size)
    return data


def link():
    info = zipfile.ZipInfo("LINK.PTN")
    info.create_system = 3
    info.external_attr = (0o120777 << 16)
    return archive([(info, "../../etc/passwd")])


def damaged():
    data = archive([("A.PTN", GOOD), ("B.PTN", GOOD)])
    at = data.find(CENTRAL)
    data[at:at + 4] = b"XXXX"
    return data


ARCHIVES = {
    "bomb": lambda: claiming(3 << 30),
    "climb": lambda: archive([("WORK/../../ESCAPE.PTN", GOOD)]),
    "absolute": lambda: archive([("/ESCAPE.PTN", GOOD)]),
    "link": link,
    "many": lambda: archive([(f"F{i}.C16", bytes(256)) for i in range(1000)]),
    "damaged": damaged,
    "notzip": lambda: os.urandom(4096),
    "mixed": lambda: archive([("GOOD.PTN", GOOD), ("NOTE.TXT", b"hello"),
                              ("SHORT.PTN", bytes(100)), ("LONGERNAME.PTN", GOOD)]),
}

for name, make in ARCHIVES.items():
    with open(os.path.join(sys.argv[1], f"{name}.zip"), "wb") as f:
        f.write(make())
