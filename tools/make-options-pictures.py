#!/usr/bin/env python3
"""Writes the two pages of the options dialog (data/textures/op_page*_*.png): each a card with its
tab on top, in front, rear and hovered looks. The tab of page k sits k tab widths from the left."""
import os

from pictures import TEXTURES, write_texture

WIDTH, BODY, TAB_HEIGHT, TAB_WIDTH = 440, 240, 36, 130
HEIGHT = BODY + TAB_HEIGHT


def page(k, color, light):
    """Page k: its tab (slanted sides) over a card with a light rim; clear elsewhere."""
    left = 10 + k * (TAB_WIDTH - 10)

    def pixel(x, y):
        c = tuple(min(255, int(v * light)) for v in color)
        if y < TAB_HEIGHT:
            slant = (TAB_HEIGHT - y) * 0.35
            if x + 0.5 < left + slant or x + 0.5 > left + TAB_WIDTH - slant:
                return (0, 0, 0, 0)
            if y < 2:
                c = tuple(min(255, v + 60) for v in c)
            return c + (255,)
        if x < 2 or x >= WIDTH - 2 or y >= HEIGHT - 2:
            c = tuple(min(255, v + 60) for v in c)
        return c + (255,)
    return pixel


def main():
    os.makedirs(TEXTURES, exist_ok=True)
    for k in range(2):
        color = (40, 80, 120)
        write_texture("op_page%d_front" % k, WIDTH, HEIGHT, page(k, color, 1.0))
        write_texture("op_page%d_rear" % k, WIDTH, HEIGHT, page(k, color, 0.6))
        write_texture("op_page%d_active" % k, WIDTH, HEIGHT, page(k, color, 0.8))


if __name__ == "__main__":
    main()
