#!/usr/bin/env python3
"""Writes methods.zip: one small package whose entries use the four ZIP
compression methods package access must read (stored, deflate, bzip2 = 12,
Zstandard = 93), with OFD.xml in a subfolder. Run once; the output is
committed. Needs the zstd command-line tool."""
import bz2
import struct
import subprocess
import zlib

ENTRIES = [
    ("pkg/OFD.xml", 0, b'<?xml version="1.0" encoding="UTF-8"?><OFD Version="1.0"/>'),
    ("pkg/deflate.txt", 8, b"deflated " * 20),
    ("pkg/bzip2.txt", 12, b"bzip2 " * 20),
    ("pkg/zstd.txt", 93, b"zstandard " * 20),
]


def compress(method, data):
    if method == 0:
        return data
    if method == 8:
        c = zlib.compressobj(9, zlib.DEFLATED, -15)
        return c.compress(data) + c.flush()
    if method == 12:
        return bz2.compress(data)
    if method == 93:
        return subprocess.run(["zstd", "-q", "-c", "--no-check"], input=data,
                              capture_output=True, check=True).stdout
    raise ValueError(method)


def main():
    out = bytearray()
    central = bytearray()
    for name, method, data in ENTRIES:
        packed = compress(method, data)
        crc = zlib.crc32(data) & 0xFFFFFFFF
        offset = len(out)
        raw_name = name.encode()
        version = 63 if method == 93 else 46 if method == 12 else 20
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, version, 0x0800, method, 0, 0x21,
                           crc, len(packed), len(data), len(raw_name), 0)
        out += raw_name + packed
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, version, 0x0800,
                               method, 0, 0x21, crc, len(packed), len(data), len(raw_name),
                               0, 0, 0, 0, 0o100644 << 16, offset)
        central += raw_name
    start = len(out)
    out += central
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(ENTRIES), len(ENTRIES),
                       len(central), start, 0)
    with open("methods.zip", "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
