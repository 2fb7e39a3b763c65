#!/usr/bin/env python3
"""Draws pictures of the shop and the aquarium into data/textures/: the window frame of a shop
shelf (a rim around a clear middle), the round help button of the shop, the arrow at the
aquarium's shop button and the one the shop's tutorial points at the basket with, and the
aquarium's buttons to the tanks on either side. Uses the PNG writer and the shape helpers of
pictures.py."""

import math

import pictures
from pictures import mix, rounded_box_distance as box, smooth

CLEAR = ((0, 0, 0), 0.0)


def draw(name, width, height, shape):
    rows = pictures.supersample(width, height, shape, 2)
    pictures.write_png(name, width, height, lambda x, y: rows[y][x])


def shelf_frame():
    """460 x 62: a light rim of 4 units with rounded corners; the middle is clear, so the goods
    behind it can be seen and reached."""
    w, h = 460, 62

    def shape(x, y):
        d = box(x, y, w, h, 8)
        if d > 0.5:
            return CLEAR
        inner = -d - 4
        if inner > 0.5:
            return CLEAR
        shade = mix((70, 110, 150), (170, 205, 235), y / (h - 1.0))
        return shade, (1 - smooth(-0.5, 0.5, d)) * (1 - smooth(-0.5, 0.5, inner))
    draw("shop_shelf_frame.png", w, h, shape)


def help_button(name, fill, rim):
    """32 x 32: a round glass button."""
    def shape(x, y):
        d = math.hypot(x - 16, y - 16) - 14
        if d > 0.5:
            return CLEAR
        colour = mix(fill, (230, 245, 255), max(0.0, (y - 16) / 16.0) * 0.5)
        colour = mix(colour, rim, smooth(-3.0, -0.5, d))
        return colour, 1 - smooth(-0.5, 0.5, d)
    draw(name, 32, 32, shape)


def arrow_shape(x, y):
    """A golden arrow on a 24 x 36 grid, its point at y 0 (the bottom)."""
    head = max(y - 16, abs(x - 12) - y * 0.75)
    shaft = max(abs(x - 12) - 4.5, y - 35, 13 - y)
    d = min(head, shaft)
    if d > 0.5:
        return CLEAR
    return mix((200, 130, 20), (255, 220, 90), y / 36.0), 1 - smooth(-0.5, 0.5, d)


def down_arrow():
    """24 x 36: the arrow pointing down, at the aquarium's shop button."""
    draw("home_arrow_down.png", 24, 36, arrow_shape)


def right_arrow():
    """36 x 24: the same arrow pointing right, at the shop's basket."""
    draw("home_arrow_right.png", 36, 24, lambda x, y: arrow_shape(y, 35 - x))


def tank_way(name, way, fill, rim):
    """40 x 64: a rounded glass button with a chevron pointing left (way -1) or right (way 1)."""
    w, h = 40, 64

    def shape(x, y):
        d = box(x, y, w, h, 14)
        if d > 0.5:
            return CLEAR
        colour = mix(fill, (230, 245, 255), max(0.0, (y - 32) / 32.0) * 0.4)
        colour = mix(colour, rim, smooth(-3.0, -0.5, d))
        u = (x - 20) * way
        chevron = abs(u + 0.7 * abs(y - 32) - 6) - 4.5
        if abs(y - 32) < 16:
            colour = mix(colour, (255, 240, 180), 1 - smooth(-0.5, 0.5, chevron))
        return colour, (1 - smooth(-0.5, 0.5, d)) * 0.9
    draw(name, w, h, shape)


def main():
    for way, side in ((-1, "left"), (1, "right")):
        tank_way("home_tank_%s_normal.png" % side, way, (40, 90, 140), (150, 200, 235))
        tank_way("home_tank_%s_active.png" % side, way, (70, 130, 190), (220, 240, 255))
        tank_way("home_tank_%s_pressed.png" % side, way, (30, 70, 110), (150, 200, 235))
    down_arrow()
    right_arrow()
    shelf_frame()
    help_button("shop_help_normal.png", (40, 90, 140), (150, 200, 235))
    help_button("shop_help_active.png", (70, 130, 190), (220, 240, 255))
    help_button("shop_help_pressed.png", (30, 70, 110), (150, 200, 235))


if __name__ == "__main__":
    main()
