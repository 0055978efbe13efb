#!/usr/bin/env python3
"""Draws the program's cursor images crsr200.png to crsr296.png (16 x 16 RGBA) into a folder."""
import os
import struct
import sys
import zlib

SIZE = 16
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def png(pixels):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def blank():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def outlined(points, img):
    """Black points with a white one-pixel outline."""
    pts = set(points)
    for x, y in pts:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                u, v = x + dx, y + dy
                if 0 <= u < SIZE and 0 <= v < SIZE and (u, v) not in pts:
                    img[v][u] = WHITE
    for x, y in pts:
        if 0 <= x < SIZE and 0 <= y < SIZE:
            img[y][x] = BLACK
    return img


def arrow():
    return [(x, y) for y in range(1, 12) for x in range(1, 1 + y) if x <= 1 + y and not (y > 8 and x > 12 - y + 1)] + \
        [(4 + i // 2, 11 + i // 2) for i in range(6)]


def cross():
    return [(7, y) for y in range(1, 15)] + [(x, 7) for x in range(1, 15)]


def ibeam():
    return [(7, y) for y in range(2, 14)] + [(x, 1) for x in (5, 6, 8, 9)] + [(x, 14) for x in (5, 6, 8, 9)]


def watch():
    pts = []
    for y in range(2, 14):
        for x in range(2, 14):
            d = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if 20 <= d <= 34:
                pts.append((x, y))
    return pts + [(7, y) for y in range(4, 8)] + [(x, 7) for x in range(8, 11)]


def horizontal():
    return [(x, 7) for x in range(1, 15)] + [(2, 6), (2, 8), (3, 5), (3, 9), (13, 6), (13, 8), (12, 5), (12, 9)]


def vertical():
    return [(y, x) for x, y in horizontal()]


def diagonal(flip):
    pts = [(i, i) for i in range(1, 15)] + [(1, 2), (1, 3), (2, 1), (3, 1), (14, 13), (14, 12), (13, 14), (12, 14)]
    return [(15 - x, y) for x, y in pts] if flip else pts


def hand():
    pts = [(x, y) for x in range(4, 12) for y in range(7, 14)]
    pts += [(x, y) for x in (5, 7, 9) for y in range(3, 7)] + [(3, y) for y in range(8, 11)]
    return pts


def note():
    pts = arrow()
    pts += [(x, y) for x in range(10, 14) for y in range(12, 15)] + [(13, y) for y in range(5, 12)]
    return pts


def arrow_plus():
    """The arrow with a plus below its right: a drop that adds."""
    return arrow() + [(12, y) for y in range(9, 16)] + [(x, 12) for x in range(9, 16)]


def forbidden():
    pts = []
    for y in range(1, 15):
        for x in range(1, 15):
            d = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if 30 <= d <= 49 or (abs(x - y) <= 1 and d < 36):
                pts.append((x, y))
    return pts


SHAPES = {39: watch, 12: cross, 13: vertical, 15: horizontal, 27: horizontal, 42: vertical,
          45: lambda: diagonal(False), 46: lambda: diagonal(True), 47: lambda: diagonal(True),
          48: lambda: diagonal(False), 9: forbidden, 2: note, 95: note, 20: ibeam, 53: hand, 21: hand,
          25: arrow_plus}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for n in range(97):
        shape = SHAPES.get(n, arrow)()
        img = outlined(shape, blank())
        with open(os.path.join(folder, "crsr%d.png" % (200 + n)), "wb") as f:
            f.write(png(img))


if __name__ == "__main__":
    main()
