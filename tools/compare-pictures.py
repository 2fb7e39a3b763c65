#!/usr/bin/env python3
"""Compares a screenshot with a reference picture as the tests do (tests/support/ScreenCompare.h):
pixels match when no colour channel differs by more than the tolerance, the pictures when at most
the given number of pixels do not. Exit code 0 when they match, 1 when not (with a report).
MARIVEL_UPDATE_REFERENCES=1 copies the screenshot over the reference instead. Plain Python: reads
8-bit RGB and RGBA PNG files with zlib.

    compare-pictures.py SHOT REFERENCE TOLERANCE OUTLIERS"""

import os
import shutil
import struct
import sys
import zlib


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit, non-interlaced RGB or RGBA PNG file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is no PNG file" % path)
    pos, idat = 8, b""
    width = height = channels = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError("%s: only 8-bit RGB or RGBA without interlacing is read" % path)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
        previous = line
        if channels == 4:
            line = bytearray(b for i, b in enumerate(line) if i % 4 != 3)
        rows.append(bytes(line))
    return width, height, rows


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.split("\n\n")[-1].strip())
    shot, reference, tolerance, outliers = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    if os.environ.get("MARIVEL_UPDATE_REFERENCES") == "1":
        shutil.copyfile(shot, reference)
        print("updated %s" % reference)
        return
    w1, h1, a = read_png(shot)
    w2, h2, b = read_png(reference)
    if (w1, h1) != (w2, h2):
        sys.exit("%s is %d x %d, the reference %s %d x %d" % (shot, w1, h1, reference, w2, h2))
    outside, worst = 0, 0
    for row_a, row_b in zip(a, b):
        if row_a == row_b:
            continue
        for x in range(w1):
            d = max(abs(row_a[3 * x + c] - row_b[3 * x + c]) for c in range(3))
            worst = max(worst, d)
            if d > tolerance:
                outside += 1
    if outside > outliers:
        sys.exit("%s differs from %s: %d pixels beyond the tolerance %d (at most %d allowed), the largest "
                 "difference %d" % (shot, reference, outside, tolerance, outliers, worst))


if __name__ == "__main__":
    main()
