#!/usr/bin/env python3
"""Draws the level screen's cards and the results' stars into data/textures/match3/: the lit and
the unlit star of the cup row, the level-start card and the results' tip card. Uses the PNG writer
and the star of pictures.py."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pictures  # noqa: E402
from pictures import mix, smooth, star_distance  # noqa: E402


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


def main():
    os.makedirs(os.path.join(pictures.TEXTURES, "match3"), exist_ok=True)
    for name, width, height, draw in (
            ("stat_star_on.png", 30, 30, star((255, 236, 140), (215, 140, 30))),
            ("stat_star_off.png", 30, 30, star((40, 60, 95), (110, 130, 165))),
            ("level_card.png", 420, 64, card(420, 64, (30, 70, 120), (12, 36, 72), (150, 200, 240))),
            ("results_tip_card.png", 164, 250, card(164, 250, (60, 50, 25), (30, 24, 12), (250, 200, 60)))):
        pictures.write_png(os.path.join("match3", name), width, height, draw)


if __name__ == "__main__":
    main()
