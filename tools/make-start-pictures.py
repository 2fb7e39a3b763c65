#!/usr/bin/env python3
"""Draws the pictures of the load screen (the progress bar and its trough) and the credits' click
area (one opaque colour, drawn unseen) into data/textures/. Plain Python: the PNG files are
written with zlib."""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("menu_pictures", os.path.join(HERE, "make-menu-pictures.py"))
menu = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(menu)
_spec = importlib.util.spec_from_file_location("lists_pictures", os.path.join(HERE, "make-lists-pictures.py"))
lists = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(lists)
rounded_inside = lists.rounded

BAR_W, BAR_H = 300, 16
TROUGH_W, TROUGH_H = BAR_W + 8, BAR_H + 8


def bar(x, y):
    # Sea green to light aqua from left to right, lighter along the top edge.
    t = x / (BAR_W - 1)
    shine = 1.0 + 0.35 * max(0.0, (y - BAR_H * 0.5) / (BAR_H * 0.5))
    r = (40 + 60 * t) * shine
    g = (150 + 70 * t) * shine
    b = (170 + 60 * t) * shine
    return r, g, b, 255 * rounded_inside(x, y, BAR_W, BAR_H, BAR_H / 2)


def trough(x, y):
    edge = rounded_inside(x, y, TROUGH_W, TROUGH_H, TROUGH_H / 2)
    inner = rounded_inside(x - 3, y - 3, TROUGH_W - 6, TROUGH_H - 6, (TROUGH_H - 6) / 2)
    # A pale rim round a dark, half-clear groove.
    r, g, b = 200 * (1 - inner) + 10 * inner, 230 * (1 - inner) + 30 * inner, 240 * (1 - inner) + 50 * inner
    return r, g, b, 255 * edge * (1 - 0.35 * inner)


def main():
    menu.write_png("load_bar.png", BAR_W, BAR_H, bar)
    menu.write_png("load_bar_back.png", TROUGH_W, TROUGH_H, trough)
    menu.write_png("credits_area.png", 800, 600, lambda x, y: (12, 32, 48, 255))


if __name__ == "__main__":
    main()
