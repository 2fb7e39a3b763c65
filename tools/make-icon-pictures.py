#!/usr/bin/env python3
"""Draws the game's icon (a tank with a goldfish over three match-three pieces on the sand) in the
hicolor theme's sizes into desktop/icons/hicolor/<n>x<n>/apps/, with the goldfish of
make-fish-pictures.py."""

import importlib.util
import math
import os

import pictures

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name, file):
    spec = importlib.util.spec_from_file_location(name, os.path.join(HERE, file))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


fishes = load("fish_pictures", "make-fish-pictures.py")
over = fishes.over

APP_ID = "example.tornvik_entertainment.Marivel"
OUT = os.path.join(HERE, "..", "desktop", "icons", "hicolor")
SIZES = (16, 24, 32, 48, 64, 128, 256)

EDGE = 0.94    # half the tank's side
RADIUS = 0.3   # its corners
RIM = 0.07     # the glass
GEMS = (((-0.46, -0.66), (220, 50, 60)), ((0.0, -0.66), (250, 200, 40)), ((0.46, -0.66), (60, 190, 80)))
GEM_RADIUS = 0.19


def tank_distance(u, v):
    """Negative inside the rounded square of the tank."""
    qx = abs(u) - (EDGE - RADIUS)
    qy = abs(v) - (EDGE - RADIUS)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - RADIUS


def gem(u, v, centre, colour):
    """A round piece with a light spot at the top left and a darker lower edge."""
    d = math.hypot(u - centre[0], v - centre[1]) / GEM_RADIUS
    if d >= 1.0:
        return (0, 0, 0, 0.0)
    shade = 0.75 + 0.25 * (v - centre[1]) / GEM_RADIUS
    c = tuple(min(255.0, x * shade) for x in colour)
    c = pictures.mix(c, (20, 20, 30), 0.5 * pictures.smooth(0.8, 1.0, d))
    spot = math.hypot(u - centre[0] + 0.07, v - centre[1] - 0.07) / (0.45 * GEM_RADIUS)
    c = pictures.mix(c, (255, 255, 255), 0.8 * (1.0 - pictures.smooth(0.4, 1.0, spot)))
    return c + (1.0,)


def bubble(u, v, cx, cy, r):
    d = math.hypot(u - cx, v - cy)
    ring = 1.0 - pictures.smooth(0.0, 0.025, abs(d - r))
    inside = 0.25 if d < r else 0.0
    return (230, 250, 255, max(ring * 0.9, inside))


def pixel(u, v):
    d = tank_distance(u, v)
    if d >= 0.0:
        return (0, 0, 0, 0.0)
    # Water, deep at the bottom and light at the top, with the sand's wavy edge below.
    t = (v + 1.0) / 2.0
    c = pictures.mix((10, 60, 130), (90, 190, 230), t) + (1.0,)
    if v < -0.48 + 0.05 * math.sin(u * 5.0):
        grain = 0.5 + 0.5 * math.sin(u * 40.0) * math.sin(v * 37.0)
        c = pictures.mix((220, 190, 120), (190, 160, 100), 0.3 * grain) + (1.0,)
    for centre, colour in GEMS:
        c = over(gem(u, v, centre, colour), c)
    c = over(bubble(u, v, -0.6, 0.5, 0.08), c)
    c = over(bubble(u, v, -0.47, 0.72, 0.06), c)
    # The goldfish, facing left, over the pieces.
    c = over(fishes.goldfish((u - 0.08) / 0.74, (v - 0.12) / 0.5, 0.6), c)
    # The glass: a dark rim with a light line inside it, and a shine on the upper left.
    if d > -RIM:
        rim = pictures.mix((25, 70, 110), (200, 235, 250), pictures.smooth(-RIM, -RIM * 0.4, -d))
        c = over(rim + (1.0,), c)
    # An arc round the tank's middle from 105 to 165 degrees, fading at both ends.
    r = math.hypot(u, v)
    angle = math.degrees(math.atan2(v, u))
    if d <= -RIM and 0.72 < r < 0.79 and 105.0 < angle < 165.0:
        fade = min(pictures.smooth(105.0, 120.0, angle), 1.0 - pictures.smooth(150.0, 165.0, angle))
        c = over((255, 255, 255, 0.4 * fade), c)
    return c


def main():
    for size in SIZES:
        folder = os.path.join(OUT, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        frame = fishes.render(size, size, pixel)
        pictures.write_png(os.path.join(folder, APP_ID + ".png"), size, size, lambda x, y: frame[y][x])


if __name__ == "__main__":
    main()
