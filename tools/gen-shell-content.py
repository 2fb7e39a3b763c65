#!/usr/bin/env python3
"""Writes the four cursor pictures of the demo content (data/textures), with the PNG writer of
pictures.py; the output is the same on every run."""
import math
import os
import sys

from pictures import save_png


def inside_polygon(px, py, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def cursor(path, shape, fill):
    size = 32
    mask = [[shape(x + 0.5, y + 0.5) for x in range(size)] for y in range(size)]
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            if mask[y][x]:
                border = any(not (0 <= x + dx < size and 0 <= y + dy < size and mask[y + dy][x + dx])
                             for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                row += bytes((0, 0, 0, 255)) if border else bytes(fill + (255,))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    save_png(path, size, size, rows)


ARROW = [(4, 1), (4, 23), (9, 18), (13, 27), (17, 25.5), (13, 17), (20, 17)]


def arrow(x, y):
    return inside_polygon(x, y, ARROW)


def hand(x, y):
    finger = 5 <= x <= 10 and 1 <= y <= 16
    knuckles = 10 <= x <= 22 and 9 <= y <= 18
    palm = 4 <= x <= 22 and 14 <= y <= 27 and math.hypot(max(0, 6 - x), max(0, y - 24)) < 4
    thumb = 1 <= x <= 6 and 14 <= y <= 20
    return finger or knuckles or palm or thumb


def forbidden(x, y):
    d = math.hypot(x - 15.5, y - 15.5)
    ring = 9.5 <= d <= 13.5
    bar = abs((x - 15.5) - (y - 15.5)) < 2.8 and d < 12
    return ring or bar


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    out = os.path.join(root, "data", "textures")
    os.makedirs(out, exist_ok=True)
    cursor(os.path.join(out, "cursor_normal.png"), arrow, (255, 255, 255))
    cursor(os.path.join(out, "cursor_active.png"), hand, (255, 235, 150))
    cursor(os.path.join(out, "cursor_pressed.png"), hand, (230, 170, 40))
    cursor(os.path.join(out, "cursor_forbidden.png"), forbidden, (220, 40, 40))


if __name__ == "__main__":
    main()
