"""What the picture scripts of tools/ share: the PNG writer and the shape helpers. Plain Python: the
PNG files are written with zlib, the same bytes on every run. A script in a folder below tools/
finds this module by putting tools/ on sys.path first."""

import math
import os
import struct
import zlib

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
TEXTURES = os.path.join(DATA, "textures")


# ---------------------------------------------------------------- PNG files

def png_bytes(width, height, rows, alpha=True):
    """An 8-bit PNG of the rows (bytes, top row first; RGBA, or RGB without alpha)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def save_png(path, width, height, rows, alpha=True):
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rows, alpha))


def save_pixels(path, width, height, pixel, y_up=False):
    """pixel(x, y) -> (r, g, b, a), each 0..255 (rounded and clamped); y counts from the top row,
    or from the bottom one when y_up."""
    rows = []
    for row in range(height):
        y = height - 1 - row if y_up else row
        line = bytearray()
        for x in range(width):
            r, g, b, a = pixel(x, y)
            line += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))
        rows.append(line)
    save_png(path, width, height, rows)


def write_png(name, width, height, pixel):
    """The picture of pixel(x, y) -> (r, g, b, a), y counted from the bottom, as data/textures/name."""
    save_pixels(os.path.join(TEXTURES, name), width, height, pixel, y_up=True)


def write_texture(name, width, height, pixel):
    """The picture of pixel(x, y) -> (r, g, b, a), y counted from the top, as data/textures/name.png."""
    save_pixels(os.path.join(TEXTURES, name + ".png"), width, height, pixel)


# ---------------------------------------------------------------- colours and edges

def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def smooth(edge0, edge1, v):
    t = max(0.0, min(1.0, (v - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def rounded_box_distance(x, y, width, height, radius):
    """Signed distance to the border of a rounded rectangle (negative inside)."""
    cx = abs(x + 0.5 - width / 2.0) - (width / 2.0 - radius)
    cy = abs(y + 0.5 - height / 2.0) - (height / 2.0 - radius)
    outside = math.hypot(max(cx, 0.0), max(cy, 0.0))
    return outside + min(max(cx, cy), 0.0) - radius


def rounded(x, y, width, height, radius):
    """Coverage of the pixel (x, y) by a rounded rectangle filling width x height."""
    cx = min(max(x + 0.5, radius), width - radius)
    cy = min(max(y + 0.5, radius), height - radius)
    return max(0.0, min(1.0, radius - math.hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5))


def star_distance(x, y, cx, cy, radius):
    """Negative inside a five-pointed star."""
    angle = math.atan2(y - cy, x - cx) - math.pi / 2
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
    reach = radius * (0.5 + 0.5 * abs(sector - 0.5) * 2) ** 1.6
    return math.hypot(x - cx, y - cy) - max(reach, radius * 0.45)


def supersample(width, height, shape, samples=3):
    """Rows of (r, g, b, a), a in 0..255, from shape(x, y) -> ((r, g, b), coverage 0..1) sampled
    samples x samples times inside each pixel, for soft edges."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    colour, a = shape(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                    for i in range(3):
                        acc[i] += colour[i] * a
                    acc[3] += a
            if acc[3] > 0:
                row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], 255 * acc[3] / samples ** 2))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- shapes with soft edges
# A shape is a function (x, y) -> ((r, g, b), coverage 0..1), y up, sampled 3 x 3 times a pixel.

SAMPLES = 3
NONE = ((0, 0, 0), 0.0)


def soft(d, width=0.6):
    """Coverage of a signed distance (negative inside)."""
    return 1.0 - smooth(-width, width, d)


def put(top, under):
    """top over under, both (colour, coverage)."""
    (tc, ta), (uc, ua) = top, under
    a = ta + ua * (1 - ta)
    if a <= 0:
        return NONE
    return tuple((tc[i] * ta + uc[i] * ua * (1 - ta)) / a for i in range(3)), a


def draw(name, width, height, shape):
    """The shape as data/textures/name."""
    rows = supersample(width, height, shape, SAMPLES)
    write_png(name, width, height, lambda x, y: rows[y][x])


def box_d(x, y, x0, y0, x1, y1, r=0.0):
    """Signed distance to a rounded box."""
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    qx = abs(x - cx) - ((x1 - x0) / 2.0 - r)
    qy = abs(y - cy) - ((y1 - y0) / 2.0 - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def ellipse_d(x, y, cx, cy, rx, ry):
    return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


WOOD_DARK, WOOD, WOOD_LIGHT = (85, 48, 22), (140, 85, 40), (185, 125, 65)


def planks(x, y, base, horizontal=True):
    """Wood with plank lines and grain."""
    along, across = (x, y) if horizontal else (y, x)
    seam = (across % 8.0) < 0.9
    grain = 0.5 + 0.5 * math.sin(along * 0.35 + 3 * math.sin(across * 0.8))
    c = mix(base, WOOD_LIGHT, 0.18 * grain)
    return mix(c, WOOD_DARK, 0.7) if seam else c
