#!/usr/bin/env python3
"""Draws the level screen's cards and the results' stars into data/textures/match3/: the lit and
the unlit star of the cup row, the level-start cards (two and four lines high), the lock lesson of
the first level with locks and the results' tip card. Uses the PNG writer and the star of
pictures.py and the piece and lock of make-field-pictures.py."""

import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pictures  # noqa: E402
from pictures import mix, smooth, star_distance  # noqa: E402

_spec = importlib.util.spec_from_file_location("field_pictures", os.path.join(HERE, "make-field-pictures.py"))
field = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(field)


def star(fill, rim):
    def draw(x, y):
        d = star_distance(x + 0.5, y + 0.5, 15, 15, 14)
        if d > 1:
            return (0, 0, 0, 0)
        colour = mix(fill, rim, smooth(-4.0, 0.0, d))
        return colour + (255 * (1.0 - smooth(0.0, 1.0, d)),)
    return draw


def card(width, height, top, bottom, edge):
    def draw(x, y):
        d = pictures.rounded_box_distance(x, y, width, height, 12)
        if d > 1:
            return (0, 0, 0, 0)
        colour = mix(bottom, top, y / float(height))
        colour = mix(colour, edge, smooth(-3.0, 0.0, d))
        return colour + (235 * (1.0 - smooth(0.0, 1.0, d)),)
    return draw


# The lock lesson: a locked silver cell, the same cell with its lock broken, the cell washed clean,
# with an arrow between each two.
CELL = 44
ARROW_GAP = 22
LESSON_WIDTH = 3 * CELL + 2 * ARROW_GAP
LESSON_CHIP = 3


def silver(x, y):
    """The painted cell of the field (textures/match3/silver.png), y up."""
    top = 43 - y
    cx, cy = min(max(x + 0.5, 6.0), 38.0), min(max(top + 0.5, 6.0), 38.0)
    cover = 1.0 - smooth(-0.5, 0.5, math.hypot(x + 0.5 - cx, top + 0.5 - cy) - 6.0)
    t = top / 43.0
    sheen = 0.25 * math.exp(-((x - top) / 6.0) ** 2)
    edge = 0.7 if x < 2 or top < 2 or x > 41 or top > 41 else 1.0
    colour = mix((235, 238, 245), (140, 150, 170), t)
    return tuple((c + 255 * sheen) * edge for c in colour) + (255 * cover,)


def over(under, top):
    """top drawn over under, both (r, g, b, a)."""
    colour, cover = pictures.put((top[:3], top[3] / 255.0), (under[:3], under[3] / 255.0))
    return tuple(colour) + (255 * cover,)


def lesson(x, y):
    piece = field.chip(field.CHIP_COLOURS[LESSON_CHIP], field.CHIP_SHAPES[LESSON_CHIP])
    step = CELL + ARROW_GAP
    index, lx = x // step, x % step
    if lx >= CELL:
        ax = lx - CELL - (ARROW_GAP - 16) // 2
        ay = y - (CELL - 16) // 2
        if 0 <= ax < 16 and 0 <= ay < 16:
            return field.arrow("right")(ax, ay)
        return (0, 0, 0, 0)
    pixel = silver(lx, y) if index < 2 else field.cell(lx, y)
    if 1 <= lx < 43 and 1 <= y < 43:
        pixel = over(pixel, piece(0, lx - 1 + 0.5, y - 1 + 0.5))
    if index == 0:
        pixel = over(pixel, field.locks(44 + lx, 256 - 44 + y))
    return pixel


def main():
    os.makedirs(os.path.join(pictures.TEXTURES, "match3"), exist_ok=True)
    for name, width, height, draw in (
            ("stat_star_on.png", 30, 30, star((255, 236, 140), (215, 140, 30))),
            ("stat_star_off.png", 30, 30, star((40, 60, 95), (110, 130, 165))),
            ("level_card.png", 540, 64, card(540, 64, (30, 70, 120), (12, 36, 72), (150, 200, 240))),
            ("level_card_tall.png", 540, 96, card(540, 96, (30, 70, 120), (12, 36, 72), (150, 200, 240))),
            ("level_card_lock_lesson.png", LESSON_WIDTH, CELL, lesson),
            ("results_tip_card.png", 164, 250, card(164, 250, (60, 50, 25), (30, 24, 12), (250, 200, 60)))):
        pictures.write_png(os.path.join("match3", name), width, height, draw)


if __name__ == "__main__":
    main()
