#!/usr/bin/env python3
"""Draws the pictures of the load screen (the progress bar and its trough) and the credits' click
area (one opaque colour, drawn unseen) into data/textures/, with the PNG writer of pictures.py."""

from pictures import rounded as rounded_inside, write_png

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
    write_png("load_bar.png", BAR_W, BAR_H, bar)
    write_png("load_bar_back.png", TROUGH_W, TROUGH_H, trough)
    write_png("credits_area.png", 800, 600, lambda x, y: (12, 32, 48, 255))


if __name__ == "__main__":
    main()
