#!/usr/bin/env python3
"""Draws the embedded player's toolbar icons into a folder: for each button its icon n (800 to 849,
20 x 16 on a light face) and its shaded form n + 1000 (24 x 24, dark ink on transparency, which
the player tints and shadows as it draws)."""
import math
import os
import struct
import sys
import zlib


def png(w, h, pixels):
    raw = b"".join(b"\0" + bytes(c for px in pixels[y * w:(y + 1) * w] for c in px) for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def seg(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def tri(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((px, py), a, b), side((px, py), b, c), side((px, py), c, a)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def box(px, py, l, t, r, b):
    return l <= px <= r and t <= py <= b


def ring(px, py, cx, cy, r, w):
    return abs(math.hypot(px - cx, py - cy) - r) <= w / 2


def line(px, py, pts, w=1.6):
    return any(seg(px, py, *pts[i], *pts[i + 1]) <= w / 2 for i in range(len(pts) - 1))


def frame(px, py, l, t, r, b, w=1.4):
    return line(px, py, [(l, t), (r, t), (r, b), (l, b), (l, t)], w)


# Each shape: a test of a point of the 24 x 24 square.
SHAPES = {
    800: lambda x, y: ring(x, y, 12, 12, 8, 1.8) or box(x, y, 11, 10, 13, 17) or box(x, y, 11, 6, 13, 8),  # information
    801: lambda x, y: tri(x, y, (7, 4), (7, 20), (20, 12)),  # play
    802: lambda x, y: tri(x, y, (12, 5), (12, 19), (3, 12)) or tri(x, y, (21, 5), (21, 19), (12, 12)),  # rewind
    803: lambda x, y: tri(x, y, (3, 5), (3, 19), (12, 12)) or tri(x, y, (12, 5), (12, 19), (21, 12)),  # forward
    804: lambda x, y: box(x, y, 6, 5, 10, 19) or box(x, y, 14, 5, 18, 19),  # pause
    805: lambda x, y: box(x, y, 6, 6, 18, 18),  # stop
    806: lambda x, y: box(x, y, 4, 9, 8, 15) or tri(x, y, (8, 9), (8, 15), (14, 4)) or tri(x, y, (8, 15), (14, 20), (14, 4))
    or ring(x, y, 14, 12, 6, 1.4) and x > 17,  # volume
    807: lambda x, y: ((x - 7) / 3.5) ** 2 + ((y - 17) / 2.6) ** 2 <= 1 or box(x, y, 9.6, 4, 11, 17)
    or line(x, y, [(14, 11), (21, 11)], 1.6) or line(x, y, [(14, 15), (21, 15)], 1.6),  # tempo: a quarter equals
    808: lambda x, y: frame(x, y, 6, 3, 18, 21) or line(x, y, [(9, 8), (15, 8)], 1.2) or line(x, y, [(9, 12), (15, 12)], 1.2),  # page setup
    809: lambda x, y: frame(x, y, 4, 10, 20, 18) or box(x, y, 8, 4, 16, 10) or box(x, y, 8, 16, 16, 21),  # print
    810: lambda x, y: tri(x, y, (15, 5), (15, 19), (6, 12)),  # previous page
    811: lambda x, y: tri(x, y, (9, 5), (9, 19), (18, 12)),  # next page
    812: lambda x, y: ring(x, y, 10, 10, 6, 2) or line(x, y, [(14, 14), (20, 20)], 3),  # zoom
    813: lambda x, y: line(x, y, [(12, 4), (12, 18)], 2) or tri(x, y, (6, 14), (18, 14), (12, 21)),  # transpose down
    814: lambda x, y: line(x, y, [(12, 6), (12, 20)], 2) or tri(x, y, (6, 10), (18, 10), (12, 3)),  # transpose up
    815: lambda x, y: ring(x, y, 12, 12, 8, 1.6) or line(x, y, [(4, 12), (20, 12)], 1.2) or line(x, y, [(12, 4), (12, 20)], 1.2),  # web page
    816: lambda x, y: ring(x, y, 12, 12, 8, 1.6) or box(x, y, 11, 10, 13, 17) or box(x, y, 11, 6, 13, 8) or box(x, y, 9, 16, 15, 17),  # about
    817: lambda x, y: box(x, y, 9, 3, 15, 13) or ring(x, y, 12, 11, 6, 1.4) and y > 11 or box(x, y, 11, 17, 13, 21),  # singing
    818: lambda x, y: any(box(x, y, 4, r, 20 - (r % 5), r + 1) for r in (5, 9, 13, 17)),  # lyrics
    819: lambda x, y: frame(x, y, 3, 6, 21, 18) or line(x, y, [(3, 6), (12, 13), (21, 6)], 1.4),  # mail
    820: lambda x, y: line(x, y, [(3, 8), (3, 3), (8, 3)], 2) or line(x, y, [(16, 3), (21, 3), (21, 8)], 2)
    or line(x, y, [(3, 16), (3, 21), (8, 21)], 2) or line(x, y, [(16, 21), (21, 21), (21, 16)], 2),  # full screen
    821: lambda x, y: line(x, y, [(15, 5), (8, 12), (15, 19)], 2.4),  # previous view
    822: lambda x, y: line(x, y, [(9, 5), (16, 12), (9, 19)], 2.4),  # next view
    823: lambda x, y: tri(x, y, (6, 21), (18, 21), (12, 3)) and not tri(x, y, (9, 19), (15, 19), (12, 8))
    or line(x, y, [(12, 16), (18, 6)], 1.4),  # metronome
    824: lambda x, y: tri(x, y, (3, 5), (21, 5), (12, 13)) or box(x, y, 11, 12, 13, 20),  # view filter
    825: lambda x, y: any(line(x, y, [(c, 4), (c, 20)], 1.2) or box(x, y, c - 2, k, c + 2, k + 3)
                         for c, k in ((6, 12), (12, 6), (18, 14))),  # mixer
    826: lambda x, y: frame(x, y, 3, 5, 11, 19) or frame(x, y, 13, 5, 21, 19),  # two pages
    827: lambda x, y: ring(x, y, 12, 12, 7, 2) and not (x > 12 and y < 12) or tri(x, y, (12, 2), (12, 10), (18, 6)),  # rotate
    828: lambda x, y: line(x, y, [(8, 4), (8, 20)], 1.6) or line(x, y, [(5, 8), (15, 6)], 2) or line(x, y, [(5, 16), (15, 14)], 2)
    or line(x, y, [(17, 9), (20, 12), (17, 15)], 1.4),  # instrument transposition
    847: lambda x, y: frame(x, y, 3, 6, 21, 18) or any(line(x, y, [(c, 6), (c, 18)], 1.0) for c in (7, 11, 15))
    or any(box(x, y, c - 1, 6, c + 1, 12) for c in (7, 11, 15, 19)),  # keyboard
    848: lambda x, y: line(x, y, [(9, 4), (7, 20)], 1.6) or line(x, y, [(16, 4), (14, 20)], 1.6)
    or line(x, y, [(4, 9), (20, 9)], 1.6) or line(x, y, [(4, 15), (20, 15)], 1.6),  # measure numbers
    849: lambda x, y: any(line(x, y, [(2, r), (15, r)], 1.0) for r in (6, 9, 12, 15, 18))
    or tri(x, y, (16, 7), (16, 17), (22, 12)),  # linear view: the staff running on
}

INK = (40, 40, 60)


def coverage(shape, px, py, scale):
    # 4 x 4 samples a pixel, in the 24-unit square.
    n = 0
    for sy in range(4):
        for sx in range(4):
            if shape((px + (sx + 0.5) / 4) / scale, (py + (sy + 0.5) / 4) / scale):
                n += 1
    return n / 16.0


def shaded(shape):
    out = []
    for y in range(24):
        for x in range(24):
            a = coverage(shape, x, y, 1.0)
            out.append(INK + (int(round(a * 255)),))
    return out


def plain(shape):
    # 20 x 16: a light face with the shape fitted in its middle 16 x 16.
    out = []
    for y in range(16):
        for x in range(20):
            if x == 0 or y == 0 or x == 19 or y == 15:
                out.append((150, 150, 150, 255))
                continue
            a = coverage(lambda u, v: shape(u, v), x - 2, y, 16 / 24.0)
            face = (236, 236, 236)
            out.append(tuple(int(f + (i - f) * a) for f, i in zip(face, INK)) + (255,))
    return out


# The other pictures of the player: the gauge and time-slider thumbs, the logo and the small
# icons of the scroll bars, mixer and keyboard strip: id -> (width, height, colour, shape in pixels).
def arrow(d):
    pts = {"left": ((10, 3), (10, 11), (4, 7)), "right": ((4, 3), (4, 11), (10, 7)),
           "up": ((3, 10), (11, 10), (7, 4)), "down": ((3, 4), (11, 4), (7, 10))}[d]
    return lambda x, y: tri(x, y, *pts)


def reset(x, y):
    return ring(x, y, 7, 7, 4.5, 1.6) and not (x > 7 and y < 6) or tri(x, y, (7, 0.5), (7, 5.5), (11, 3))


OTHERS = {
    1858: (8, 8, (60, 60, 90), lambda x, y: abs(x - 4) + abs(y - 4) <= 3.6),
    1860: (8, 16, (60, 60, 90), lambda x, y: box(x, y, 1, 1, 7, 15) and not (abs(x - 4) < 0.8 and 4 < y < 12)),
    2040: (20, 17, (30, 80, 160), lambda x, y: ((x - 8) / 3.6) ** 2 + ((y - 12.5) / 2.6) ** 2 <= 1
           or box(x, y, 10.6, 2, 12, 12.5) or line(x, y, [(12, 2.5), (16, 5), (15, 8)], 1.4)),
    1856: (16, 16, (90, 90, 90), lambda x, y: x + y >= 16 and (int(x + y) % 4) < 2),
    1949: (16, 14, (30, 120, 40), lambda x, y: box(x, y, 2, 5, 6, 9) or tri(x, y, (5, 7), (11, 1.5), (11, 12.5))
           or line(x, y, [(13, 4), (14.5, 7), (13, 10)], 1.2)),
    1950: (16, 14, (190, 30, 30), lambda x, y: box(x, y, 2, 5, 6, 9) or tri(x, y, (5, 7), (11, 1.5), (11, 12.5))
           or line(x, y, [(1, 1), (15, 13)], 1.6)),
    1952: (16, 16, (60, 60, 90), lambda x, y: box(x, y, 2, 3, 14, 13) and not box(x, y, 3.5, 4.5, 12.5, 11.5)
           or box(x, y, 5, 7, 11, 9)),
    1953: (16, 16, (60, 60, 90), lambda x, y: box(x, y, 2, 3, 14, 13) and not box(x, y, 3.5, 4.5, 12.5, 11.5)
           or box(x, y, 5, 5.5, 11, 7) or box(x, y, 5, 9, 11, 10.5)),
    3000: (14, 14, (40, 40, 60), reset),
    3001: (14, 14, (40, 40, 60), arrow("left")),
    3002: (14, 14, (40, 40, 60), arrow("right")),
    3003: (14, 14, (40, 40, 60), lambda x, y: box(x, y, 3, 6, 11, 8)),
    3004: (14, 14, (170, 170, 170), reset),
    3005: (14, 14, (40, 40, 60), lambda x, y: box(x, y, 3, 6, 11, 8) or box(x, y, 6, 3, 8, 11)),
    3006: (14, 14, (170, 170, 170), lambda x, y: box(x, y, 3, 6, 11, 8) or box(x, y, 6, 3, 8, 11)),
    3007: (14, 14, (170, 170, 170), lambda x, y: box(x, y, 3, 6, 11, 8)),
    3008: (14, 14, (60, 60, 60), arrow("left")),
    3009: (14, 14, (60, 60, 60), arrow("right")),
    3010: (14, 14, (60, 60, 60), arrow("up")),
    3011: (14, 14, (60, 60, 60), arrow("down")),
}


def other(w, h, ink, shape):
    out = []
    for y in range(h):
        for x in range(w):
            n = 0
            for sy in range(4):
                for sx in range(4):
                    n += 1 if shape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) else 0
            out.append(ink + (int(round(n / 16.0 * 255)),))
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for n, (w, h, ink, shape) in OTHERS.items():
        with open(os.path.join(folder, "%d.png" % n), "wb") as f:
            f.write(png(w, h, other(w, h, ink, shape)))
    for n, shape in SHAPES.items():
        with open(os.path.join(folder, "%d.png" % (n + 1000)), "wb") as f:
            f.write(png(24, 24, shaded(shape)))
        with open(os.path.join(folder, "%d.png" % n), "wb") as f:
            f.write(png(20, 16, plain(shape)))


if __name__ == "__main__":
    main()
