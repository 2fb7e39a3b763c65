#!/usr/bin/env python3
"""Compares a screenshot with a reference picture as the tests do (tests/support/ScreenCompare.h):
pixels match when no colour channel differs by more than the tolerance, the pictures when at most
the given number of pixels do not. Exit code 0 when they match, 1 when not (with a report).
MARIVEL_UPDATE_REFERENCES=1 copies the screenshot over the reference instead. Reads the pictures
with the PNG reader of tests/flow-run/pngstats.py (8-bit RGB and RGBA).

    compare-pictures.py SHOT REFERENCE TOLERANCE OUTLIERS"""

import importlib.util
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("pngstats", os.path.join(HERE, "..", "tests", "flow-run", "pngstats.py"))
pngstats = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pngstats)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.split("\n\n")[-1].strip())
    shot, reference, tolerance, outliers = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    if os.environ.get("MARIVEL_UPDATE_REFERENCES") == "1":
        shutil.copyfile(shot, reference)
        print("updated %s" % reference)
        return
    w1, h1, bpp_a, a = pngstats.read_png(shot)
    w2, h2, bpp_b, b = pngstats.read_png(reference)
    if (w1, h1) != (w2, h2):
        sys.exit("%s is %d x %d, the reference %s %d x %d" % (shot, w1, h1, reference, w2, h2))
    outside, worst = 0, 0
    for row_a, row_b in zip(a, b):
        if row_a == row_b and bpp_a == bpp_b:
            continue
        for x in range(w1):
            d = max(abs(row_a[bpp_a * x + c] - row_b[bpp_b * x + c]) for c in range(3))
            worst = max(worst, d)
            if d > tolerance:
                outside += 1
    if outside > outliers:
        sys.exit("%s differs from %s: %d pixels beyond the tolerance %d (at most %d allowed), the largest "
                 "difference %d" % (shot, reference, outside, tolerance, outliers, worst))


if __name__ == "__main__":
    main()
