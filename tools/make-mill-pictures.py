#!/usr/bin/env python3
"""Draws the water mill of the scenery tank into data/textures/: a stone mill house with a roof,
and beside it a water wheel of boards between two rims that turns from frame to frame. Uses the
drawing helpers of pictures.py."""

import math

from pictures import NONE, WOOD, WOOD_DARK, box_d, draw, mix, planks, put, soft

FRAMES = 6
PADDLES = 8
WIDTH, HEIGHT = 100, 84
# The wheel's axle and radii; the house stands to its right.
CX, CY = 36, 36
OUTER, INNER = 30, 19
STONE, STONE_DARK, ROOF = (150, 140, 120), (95, 88, 75), (120, 50, 35)


def house(x, y, c):
    """The mill house: stone walls with courses, a dark door and window, a red pitched roof."""
    wall = box_d(x, y, 50, 0, 96, 50, 1.5)
    if wall < 1:
        course = (y % 9.0) < 1.0 or ((x + 12 * (int(y / 9.0) % 2)) % 16.0) < 1.0
        colour = mix(STONE, STONE_DARK, 0.6 if course else 0.15 * math.sin(x * 0.7 + y * 0.3) ** 2)
        c = put((colour, soft(wall)), c)
    for door in (box_d(x, y, 76, 0, 88, 24, 5), box_d(x, y, 58, 28, 68, 40, 1.5)):
        if door < 1:
            c = put(((40, 30, 25), soft(door)), c)
    # Roof: a triangle over the walls, eaves a little wider.
    roof = max(y - (80 - abs(x - 73) * 0.9), 46 - y, abs(x - 73) - 27)
    if roof < 1:
        tile = (y % 6.0) < 1.0
        c = put((mix(ROOF, (60, 25, 20), 0.5 if tile else 0.0), soft(roof)), c)
    return c


def wheel(x, y, turn, c):
    """Boards between an inner and an outer rim, spokes to the axle: a water wheel."""
    dx, dy = x - CX, y - CY
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx) - turn
    step = 2 * math.pi / PADDLES
    off = (a + step / 2) % step - step / 2
    across = abs(math.sin(off)) * r
    if INNER - 1 < r < OUTER + 1 and across < 3.5:
        c = put((planks(r, across * 3, WOOD, True), soft(max(across - 3, INNER - r, r - OUTER))), c)
    for rim in (INNER, OUTER):
        d = abs(r - rim) - 1.6
        if d < 1:
            c = put((mix(WOOD_DARK, WOOD, 0.35), soft(d)), c)
    if r < INNER and across < 1.4:
        c = put((mix(WOOD_DARK, WOOD, 0.6), soft(across - 1.0)), c)
    if r < 5:
        c = put(((70, 70, 75), soft(r - 4.5)), c)
    return c


def mill(k):
    turn = (2 * math.pi / PADDLES) * k / FRAMES

    def shape(x, y):
        return wheel(x, y, turn, house(x, y, NONE))
    draw("scenery_mill%d.png" % k, WIDTH, HEIGHT, shape)


def main():
    for k in range(FRAMES):
        mill(k)


if __name__ == "__main__":
    main()
