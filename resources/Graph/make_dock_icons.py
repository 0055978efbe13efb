#!/usr/bin/env python3
"""Draws the Dock's icon pictures into a folder (the installation's "Graph/DockIcon"): one
100 x 100 PNG with alpha per picture of the Dock's catalogue, "<Group>/<name>.png": button
faces, tools, commands, notation symbols and marks, each drawn as a picture of what it does."""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Icons"))
from make_icons import png  # noqa: E402

N = 100
CLEAR = (0, 0, 0, 0)
INK = (20, 20, 20, 255)
WHITE = (255, 255, 255, 255)

# 3 x 5 glyphs, rows top first, '#' for ink.
FONT = {
    "A": "###|#.#|###|#.#|#.#", "B": "##.|#.#|##.|#.#|##.", "C": "###|#..|#..|#..|###",
    "D": "##.|#.#|#.#|#.#|##.", "E": "###|#..|##.|#..|###", "F": "###|#..|##.|#..|#..",
    "G": "###|#..|#.#|#.#|###", "H": "#.#|#.#|###|#.#|#.#", "I": "###|.#.|.#.|.#.|###",
    "J": "..#|..#|..#|#.#|###", "K": "#.#|#.#|##.|#.#|#.#", "L": "#..|#..|#..|#..|###",
    "M": "#.#|###|###|#.#|#.#", "N": "##.|#.#|#.#|#.#|#.#", "O": "###|#.#|#.#|#.#|###",
    "P": "###|#.#|###|#..|#..", "Q": "###|#.#|#.#|###|..#", "R": "##.|#.#|##.|#.#|#.#",
    "S": "###|#..|###|..#|###", "T": "###|.#.|.#.|.#.|.#.", "U": "#.#|#.#|#.#|#.#|###",
    "V": "#.#|#.#|#.#|#.#|.#.", "W": "#.#|#.#|###|###|#.#", "X": "#.#|#.#|.#.|#.#|#.#",
    "Y": "#.#|#.#|.#.|.#.|.#.", "Z": "###|..#|.#.|#..|###", "0": "###|#.#|#.#|#.#|###",
    "1": ".#.|##.|.#.|.#.|###", "2": "###|..#|###|#..|###", "3": "###|..#|###|..#|###",
    "4": "#.#|#.#|###|..#|..#", "5": "###|#..|###|..#|###", "6": "###|#..|###|#.#|###",
    "7": "###|..#|..#|..#|..#", "8": "###|#.#|###|#.#|###", "9": "###|#.#|###|..#|###",
    "+": "...|.#.|###|.#.|...", "-": "...|...|###|...|...", ">": "#..|.#.|..#|.#.|#..",
    "<": "..#|.#.|#..|.#.|..#", "|": ".#.|.#.|.#.|.#.|.#.", ".": "...|...|...|...|.#.",
    "#": "#.#|###|#.#|###|#.#", "(": ".#.|#..|#..|#..|.#.", ")": ".#.|..#|..#|..#|.#.",
    "=": "...|###|...|###|...", "/": "..#|..#|.#.|#..|#..", " ": "...|...|...|...|...",
}


class Canvas:
    def __init__(self):
        self.px = [CLEAR] * (N * N)

    def put(self, x, y, c):
        if 0 <= x < N and 0 <= y < N:
            self.px[y * N + x] = c

    def rect(self, l, t, r, b, c):
        for y in range(max(t, 0), min(b, N)):
            row = y * N
            for x in range(max(l, 0), min(r, N)):
                self.px[row + x] = c

    def ellipse(self, cx, cy, rx, ry, c, inner=0.0):
        for y in range(max(int(cy - ry) - 1, 0), min(int(cy + ry) + 2, N)):
            for x in range(max(int(cx - rx) - 1, 0), min(int(cx + rx) + 2, N)):
                d = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
                if d <= 1 and d >= inner:
                    self.px[y * N + x] = c

    def disc(self, cx, cy, r, c, inner=0.0):
        self.ellipse(cx, cy, r, r, c, inner)

    def line(self, x0, y0, x1, y1, c, pen=4):
        steps = int(max(abs(x1 - x0), abs(y1 - y0), 1))
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            self.rect(int(x - pen / 2), int(y - pen / 2), int(x + pen / 2) + 1, int(y + pen / 2) + 1, c)

    def rounded(self, l, t, r, b, radius, c):
        self.rect(l + radius, t, r - radius, b, c)
        self.rect(l, t + radius, r, b - radius, c)
        for cx, cy in ((l + radius, t + radius), (r - radius, t + radius), (l + radius, b - radius),
                       (r - radius, b - radius)):
            self.disc(cx, cy, radius, c)

    def text(self, label, c, scale=None):
        label = label.upper()
        if scale is None:
            scale = max(3, min(10, 84 // max(1, 4 * len(label) - 1)))
        w = (4 * len(label) - 1) * scale
        x0 = (N - w) // 2
        y0 = (N - 5 * scale) // 2
        for k, ch in enumerate(label):
            rows = FONT.get(ch, FONT[" "]).split("|")
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "#":
                        x = x0 + (4 * k + i) * scale
                        y = y0 + j * scale
                        self.rect(x, y, x + scale, y + scale, c)

    def save(self, folder, name):
        path = os.path.join(folder, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(N, N, self.px))


def shade(c, k):
    return tuple(min(255, int(v * k)) for v in c[:3]) + (c[3],)


def face(kind, off):
    c = Canvas()
    base = (150, 150, 160, 255) if off else (210, 210, 220, 255)
    if kind == "button":
        c.rounded(4, 4, 96, 96, 18, shade(base, 0.6))
        c.rounded(8, 8, 92, 92, 15, base)
        c.rounded(12, 10, 88, 50, 12, shade(base, 1.15))
    elif kind == "square":
        c.rect(4, 4, 96, 96, shade(base, 0.6))
        c.rect(8, 8, 92, 92, base)
        c.rect(10, 10, 90, 45, shade(base, 1.12))
    elif kind == "circle":
        c.disc(50, 50, 46, shade(base, 0.6))
        c.disc(50, 50, 42, base)
        c.ellipse(50, 34, 30, 16, shade(base, 1.15))
    elif kind == "hollow":
        c.disc(50, 50, 46, shade(base, 0.6), 0.8)
    else:
        c.disc(50, 50, 46, WHITE, 0.8)
    return c


def note(kind):
    c = Canvas()
    hollow = kind in ("longue", "ronde2", "ronde", "blanche")
    flags = {"croche": 1, "dcroche": 2, "tcroche": 3, "qcroche": 4}.get(kind, 0)
    stem = kind not in ("longue", "ronde2", "ronde")
    cx, cy = (40, 74) if stem else (50, 50)
    if kind == "longue":
        c.rect(24, 38, 76, 62, INK)
        c.rect(30, 44, 70, 56, CLEAR)
        c.rect(16, 26, 22, 74, INK)
        c.rect(78, 26, 84, 74, INK)
        return c
    c.ellipse(cx, cy, 17, 12, INK)
    if hollow:
        c.ellipse(cx, cy, 10, 6, CLEAR)
    if kind == "ronde2":
        c.rect(22, 34, 27, 66, INK)
        c.rect(73, 34, 78, 66, INK)
    if stem:
        c.rect(cx + 13, 12, cx + 18, cy, INK)
        for k in range(flags):
            c.line(cx + 16, 14 + 12 * k, cx + 34, 30 + 12 * k, INK, 5)
    return c


def rest(kind):
    c = Canvas()
    if kind.startswith("restx"):
        n = int(kind[5:])
        c.rect(20, 48, 80, 52, INK)
        c.text(str(n), INK, 6)
    elif kind == "rest0":
        c.rect(20, 40, 80, 44, INK)
        c.rect(32, 44, 68, 58, INK)
    elif kind == "rest1":
        c.rect(20, 58, 80, 62, INK)
        c.rect(32, 44, 68, 58, INK)
    elif kind == "rest2":
        for (x0, y0, x1, y1) in ((40, 14, 60, 36), (60, 36, 42, 56), (42, 56, 62, 76), (62, 76, 44, 88)):
            c.line(x0, y0, x1, y1, INK, 7)
    else:
        dots = 1 if kind == "rest3" else 2
        for k in range(dots):
            c.disc(40 + 8 * k, 26 + 18 * k, 8, INK)
            c.line(50 + 8 * k, 28 + 18 * k, 62 + 8 * k, 22 + 18 * k, INK, 5)
        c.line(66, 20, 46, 90, INK, 5)
    return c


def tool(kind):
    c = Canvas()
    if kind == "pen":
        c.line(22, 80, 78, 24, (230, 180, 40, 255), 14)
        c.line(22, 80, 30, 72, INK, 14)
        c.line(72, 30, 80, 22, (220, 90, 90, 255), 14)
    elif kind == "inject":
        c.rect(44, 10, 56, 60, (90, 140, 220, 255))
        c.line(50, 60, 50, 88, INK, 4)
        c.rect(30, 8, 70, 14, INK)
    elif kind == "eraser":
        c.line(28, 72, 72, 28, (240, 140, 160, 255), 26)
        c.line(28, 72, 42, 58, (90, 90, 200, 255), 26)
    elif kind == "lasso":
        c.ellipse(50, 40, 38, 24, INK, 0.78)
        c.line(30, 60, 24, 90, INK, 4)
    elif kind == "hammer":
        c.rect(24, 16, 76, 36, (110, 110, 120, 255))
        c.rect(45, 36, 55, 90, (160, 110, 60, 255))
    else:  # loupe
        c.disc(42, 42, 28, INK, 0.7)
        c.disc(42, 42, 22, (200, 230, 255, 160))
        c.line(62, 62, 88, 88, INK, 10)
    return c


def addition(kind):
    c = Canvas()
    if kind == "wait":
        for k in range(12):
            a = k * math.pi / 6
            g = 60 + 15 * k
            c.disc(50 + 36 * math.cos(a), 50 + 36 * math.sin(a), 8, (g, g, g, 255))
    elif kind == "hover":
        for r in range(48, 0, -4):
            c.disc(50, 50, r, (255, 255, 255, int(200 * (1 - r / 50.0)) + 20))
    elif kind == "selected":
        c.rounded(2, 2, 98, 98, 14, (255, 220, 80, 255))
        c.rounded(8, 8, 92, 92, 10, (255, 245, 200, 255))
    elif kind == "sunburst":
        for k in range(16):
            a = k * math.pi / 8
            c.line(50, 50, 50 + 48 * math.cos(a), 50 + 48 * math.sin(a), (255, 210, 60, 200), 5)
    elif kind == "resize":
        for k in range(3):
            c.line(30 + 22 * k, 94, 94, 30 + 22 * k, (80, 80, 80, 255), 6)
    elif kind == "settings":
        for k in range(8):
            a = k * math.pi / 4
            c.disc(50 + 34 * math.cos(a), 50 + 34 * math.sin(a), 10, (80, 80, 90, 255))
        c.disc(50, 50, 34, (80, 80, 90, 255))
        c.disc(50, 50, 13, CLEAR)
    elif kind == "guitar":
        c.disc(38, 64, 24, INK)
        c.disc(56, 46, 16, INK)
        c.line(60, 40, 90, 10, INK, 8)
    elif kind == "playable":
        for y in range(16, 84):
            half = (84 - y) if y > 50 else (y - 16)
            c.rect(30, y, 30 + int(half * 1.6), y + 1, INK)
    return c


RED = (210, 40, 40, 255)
BLUE = (50, 100, 200, 255)
GREY = (140, 140, 140, 255)
PAPER = (250, 250, 245, 255)


def poly(c, pts, col):
    """Fills the polygon through the points (even-odd rule)."""
    ys = [p[1] for p in pts]
    n = len(pts)
    for y in range(max(int(min(ys)), 0), min(int(max(ys)) + 1, N)):
        yc = y + 0.5
        xs = []
        for i in range(n):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            c.rect(int(round(a)), y, int(round(b)), y + 1, col)


def path(c, pts, col, pen=4):
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, col, pen)


def arc_pts(cx, cy, rx, ry, a0, a1, steps=24):
    """Points of an elliptic arc, angles in degrees, 0 at the right, counter-clockwise on screen."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy - ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def arc(c, cx, cy, rx, ry, a0, a1, col=INK, pen=4):
    path(c, arc_pts(cx, cy, rx, ry, a0, a1), col, pen)


def head(c, cx, cy, col=INK, hollow=False, rx=11, ry=8):
    """A note head tilted upwards to the right."""
    t = math.radians(-20)
    for y in range(int(cy - rx) - 1, int(cy + rx) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            u = dx * math.cos(t) + dy * math.sin(t)
            v = -dx * math.sin(t) + dy * math.cos(t)
            d = (u / rx) ** 2 + (v / ry) ** 2
            if d <= 1 and not (hollow and (u / (rx * 0.62)) ** 2 + (v / (ry * 0.5)) ** 2 <= 1):
                c.put(x, y, col)


def stem_note(c, cx, cy, up=True, flags=0, col=INK, hollow=False, length=42, rx=11, ry=8):
    head(c, cx, cy, col, hollow, rx, ry)
    x = cx + rx - 3 if up else cx - rx
    y1 = cy - length if up else cy + length
    c.rect(x, min(cy, y1), x + 3, max(cy, y1), col)
    for k in range(flags):
        if up:
            c.line(x + 2, y1 + 2 + 9 * k, x + 14, y1 + 16 + 9 * k, col, 4)
        else:
            c.line(x + 1, y1 - 2 - 9 * k, x + 13, y1 - 16 - 9 * k, col, 4)
    return x


def staff(c, top=30, gap=10, left=6, right=94, lines=5, col=INK):
    for k in range(lines):
        c.rect(left, top + k * gap, right, top + k * gap + 2, col)


def sharp(c, cx, cy, s=1.0, col=INK):
    for dx in (-6, 6):
        c.rect(int(cx + dx * s - 1.5 * s), int(cy - 22 * s), int(cx + dx * s + 1.5 * s), int(cy + 22 * s), col)
    for dy in (-8, 8):
        poly(c, [(cx - 14 * s, cy + dy * s + 2 * s), (cx + 14 * s, cy + dy * s - 6 * s),
                 (cx + 14 * s, cy + dy * s - 1 * s), (cx - 14 * s, cy + dy * s + 7 * s)], col)


def flat(c, cx, cy, s=1.0, col=INK):
    c.rect(int(cx - 9 * s), int(cy - 30 * s), int(cx - 5 * s), int(cy + 12 * s), col)
    for y in range(int(cy - 10 * s), int(cy + 13 * s)):
        for x in range(int(cx - 7 * s), int(cx + 12 * s)):
            u, v = (x + 0.5 - cx + 1 * s) / (10 * s), (y + 0.5 - cy - 1 * s) / (11 * s)
            w, z = (x + 0.5 - cx + 2 * s) / (5.5 * s), (y + 0.5 - cy - 1 * s) / (7 * s)
            if u * u + v * v <= 1 and w * w + z * z > 1 and x + 0.5 + (cy - y) * 0.3 >= cx - 9 * s:
                c.put(x, y, col)


def natural(c, cx, cy, s=1.0, col=INK):
    c.rect(int(cx - 8 * s), int(cy - 26 * s), int(cx - 5 * s), int(cy + 10 * s), col)
    c.rect(int(cx + 5 * s), int(cy - 10 * s), int(cx + 8 * s), int(cy + 26 * s), col)
    for dy in (-8, 8):
        poly(c, [(cx - 7 * s, cy + dy * s - 1 * s), (cx + 7 * s, cy + dy * s - 6 * s),
                 (cx + 7 * s, cy + dy * s - 1 * s), (cx - 7 * s, cy + dy * s + 4 * s)], col)


def dblsharp(c, cx, cy, s=1.0, col=INK):
    c.line(cx - 12 * s, cy - 12 * s, cx + 12 * s, cy + 12 * s, col, 5 * s)
    c.line(cx - 12 * s, cy + 12 * s, cx + 12 * s, cy - 12 * s, col, 5 * s)
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        c.rect(int(cx + dx * 13 * s - 5 * s), int(cy + dy * 13 * s - 5 * s), int(cx + dx * 13 * s + 5 * s),
               int(cy + dy * 13 * s + 5 * s), col)


def coda(c, cx, cy, r=22, col=INK):
    c.ellipse(cx, cy, r * 0.75, r, col, 0.6)
    c.rect(int(cx - r * 1.25), cy - 2, int(cx + r * 1.25), cy + 2, col)
    c.rect(cx - 2, int(cy - r * 1.3), cx + 2, int(cy + r * 1.3), col)


def segno(c, cx, cy, s=1.0, col=INK):
    arc(c, cx, cy - 12 * s, 12 * s, 11 * s, 20, 270, col, 6 * s)
    arc(c, cx, cy + 10 * s, 12 * s, 11 * s, 200, 450, col, 6 * s)
    c.line(cx - 16 * s, cy + 24 * s, cx + 16 * s, cy - 26 * s, col, 4 * s)
    c.disc(cx - 16 * s, cy + 2 * s, 4 * s, col)
    c.disc(cx + 16 * s, cy - 2 * s, 4 * s, col)


def arrow(c, x0, y0, x1, y1, col=INK, pen=6, tip=14):
    a = math.atan2(y1 - y0, x1 - x0)
    bx, by = x1 - tip * math.cos(a), y1 - tip * math.sin(a)
    c.line(x0, y0, bx, by, col, pen)
    poly(c, [(x1, y1), (bx + tip * 0.6 * math.sin(a), by - tip * 0.6 * math.cos(a)),
             (bx - tip * 0.6 * math.sin(a), by + tip * 0.6 * math.cos(a))], col)


def curved_arrow(c, cx, cy, r, a0, a1, col=INK, pen=7, tip=16):
    pts = arc_pts(cx, cy, r, r, a0, a1)
    path(c, pts[:-2], col, pen)
    (x0, y0), (x1, y1) = pts[-3], pts[-1]
    a = math.atan2(y1 - y0, x1 - x0)
    ex, ey = x1 + tip * 0.5 * math.cos(a), y1 + tip * 0.5 * math.sin(a)
    bx, by = ex - tip * math.cos(a), ey - tip * math.sin(a)
    poly(c, [(ex, ey), (bx + tip * 0.7 * math.sin(a), by - tip * 0.7 * math.cos(a)),
             (bx - tip * 0.7 * math.sin(a), by + tip * 0.7 * math.cos(a))], col)


def page(c, l=24, t=10, r=76, b=90, fold=16, col=INK):
    poly(c, [(l, t), (r - fold, t), (r, t + fold), (r, b), (l, b)], col)
    poly(c, [(l + 4, t + 4), (r - fold - 2, t + 4), (r - 4, t + fold + 2), (r - 4, b - 4), (l + 4, b - 4)], PAPER)
    poly(c, [(r - fold, t), (r - fold, t + fold), (r, t + fold)], col)


def clipboard(c):
    c.rounded(20, 14, 80, 92, 6, (150, 110, 60, 255))
    c.rect(28, 24, 72, 86, PAPER)
    c.rounded(36, 8, 64, 22, 4, GREY)
    for y in (36, 48, 60, 72):
        c.rect(34, y, 66, y + 3, GREY)


def keys(c, l, t, r, b, n=5):
    c.rect(l, t, r, b, INK)
    w = (r - l) / n
    for k in range(n):
        c.rect(int(l + k * w + 2), t + 2, int(l + (k + 1) * w - 1), b - 2, PAPER)
    for k in (1, 2, 4):
        if k < n:
            c.rect(int(l + k * w - w * 0.3), t, int(l + k * w + w * 0.3), t + int((b - t) * 0.6), INK)


def rec_dot(c, cx=76, cy=76, r=14):
    c.disc(cx, cy, r + 2, PAPER)
    c.disc(cx, cy, r, RED)


def microphone(c, cx=44, top=12):
    c.rounded(cx - 12, top, cx + 12, top + 40, 12, INK)
    c.rounded(cx - 8, top + 4, cx + 8, top + 22, 8, GREY)
    arc(c, cx, top + 30, 20, 20, 180, 360, INK, 5)
    c.rect(cx - 2, top + 50, cx + 2, top + 68, INK)
    c.rect(cx - 14, top + 66, cx + 14, top + 71, INK)


def din(c, cx=44, cy=44, r=32):
    c.disc(cx, cy, r, INK)
    c.disc(cx, cy, r - 7, PAPER)
    for a in (180, 225, 270, 315, 360):
        c.disc(cx + (r - 17) * math.cos(math.radians(a)), cy + (r - 17) * math.sin(math.radians(a)) + 4, 4, INK)
    c.rect(cx - 5, cy - r + 7, cx + 5, cy - r + 14, INK)


def play_triangle(c, l, t, size, col=INK):
    poly(c, [(l, t), (l + size * 0.87, t + size / 2), (l, t + size)], col)


def text_lines(c, label, col=INK, top=None, scale=None):
    """Lines of text centred one below another."""
    rows = label.split("\n")
    if scale is None:
        scale = max(3, min(8, 84 // max(1, max(4 * len(r) - 1 for r in rows))))
    h = (6 * len(rows) - 1) * scale
    y = (N - h) // 2 if top is None else top
    for r in rows:
        text_at(c, r, (N - (4 * len(r) - 1) * scale) // 2, y, scale, col)
        y += 6 * scale


def neck(c, frets=4, strings=6, l=22, t=14, r=78, b=86):
    c.rect(l, t, r, t + 5, INK)
    for k in range(strings):
        x = int(l + k * (r - l) / (strings - 1))
        c.rect(x - 1, t, x + 1, b, INK)
    for k in range(1, frets + 1):
        y = int(t + k * (b - t) / frets)
        c.rect(l, y - 1, r, y + 1, INK)


# ---- window, play and recording commands ----

def window_icon(c, name):
    if name == "manual":
        poly(c, [(8, 24), (48, 30), (48, 86), (8, 80)], INK)
        poly(c, [(92, 24), (52, 30), (52, 86), (92, 80)], INK)
        poly(c, [(12, 28), (46, 34), (46, 80), (12, 75)], PAPER)
        poly(c, [(88, 28), (54, 34), (54, 80), (88, 75)], PAPER)
        for k in range(4):
            c.line(16, 40 + 9 * k, 42, 44 + 9 * k, GREY, 2)
            c.line(58, 44 + 9 * k, 84, 40 + 9 * k, GREY, 2)
    elif name == "email":
        c.rect(10, 24, 90, 78, INK)
        c.rect(14, 28, 86, 74, PAPER)
        path(c, [(14, 30), (50, 56), (86, 30)], INK, 4)
        path(c, [(14, 72), (40, 50)], INK, 3)
        path(c, [(86, 72), (60, 50)], INK, 3)
    elif name in ("download", "upload"):
        poly(c, [(10, 62), (22, 62), (22, 80), (78, 80), (78, 62), (90, 62), (90, 90), (10, 90)], INK)
        if name == "download":
            arrow(c, 50, 8, 50, 72, BLUE, 12, 30)
        else:
            arrow(c, 50, 72, 50, 8, BLUE, 12, 30)
    elif name == "jukebox":
        c.rounded(18, 8, 82, 94, 30, (160, 40, 60, 255))
        c.rounded(24, 14, 76, 60, 24, (255, 230, 140, 255))
        c.disc(50, 40, 14, INK)
        c.disc(50, 40, 3, (255, 230, 140, 255))
        for y in (68, 76, 84):
            c.rect(28, y, 72, y + 4, INK)


def play_icon(c, name):
    if name == "loudspeaker":
        c.rect(12, 38, 30, 62, INK)
        poly(c, [(30, 38), (52, 18), (52, 82), (30, 62)], INK)
        for r in (14, 26):
            arc(c, 56, 50, r, r, -45, 45, INK, 5)
    elif name == "pause":
        c.rect(26, 18, 42, 82, INK)
        c.rect(58, 18, 74, 82, INK)
    elif name == "forward":
        play_triangle(c, 12, 22, 56)
        play_triangle(c, 46, 22, 56)
    elif name == "backward":
        poly(c, [(88, 22), (88, 78), (40, 50)], INK)
        poly(c, [(54, 22), (54, 78), (6, 50)], INK)
    elif name == "viewplay":
        c.ellipse(50, 50, 42, 24, INK, 0.7)
        c.disc(50, 50, 13, INK)
        play_triangle(c, 60, 58, 32, (40, 160, 60, 255))
    elif name == "selectplay":
        for x in range(8, 92, 12):
            c.rect(x, 14, x + 7, 18, INK)
            c.rect(x, 82, x + 7, 86, INK)
        for y in range(14, 86, 12):
            c.rect(8, y, 12, y + 7, INK)
            c.rect(88, y, 92, y + 7, INK)
        play_triangle(c, 34, 28, 44, (40, 160, 60, 255))
    elif name == "loopplay":
        curved_arrow(c, 50, 50, 34, 110, 420, INK, 8, 22)
        play_triangle(c, 40, 36, 28, (40, 160, 60, 255))
    elif name == "metronome":
        poly(c, [(34, 10), (66, 10), (86, 90), (14, 90)], (150, 100, 50, 255))
        poly(c, [(38, 16), (62, 16), (72, 66), (28, 66)], PAPER)
        c.line(50, 70, 68, 18, INK, 4)
        c.rect(58, 36, 68, 44, INK)
    elif name == "karaoke":
        microphone(c, 50, 10)
        for k in range(2):
            c.rect(72 + 10 * k, 14 - 4 * k, 75 + 10 * k, 36 - 4 * k, INK)
        c.rect(72, 12, 88, 16, INK)
        c.disc(70, 36, 5, INK)
        c.disc(80, 32, 5, INK)
    elif name == "mixer":
        for k, y in enumerate((62, 30, 48)):
            x = 24 + 26 * k
            c.rect(x - 2, 10, x + 2, 90, INK)
            c.rect(x - 10, y, x + 10, y + 12, GREY)
            c.rect(x - 10, y + 5, x + 10, y + 7, INK)
    elif name == "drum":
        c.rect(16, 44, 84, 80, (200, 50, 50, 255))
        c.ellipse(50, 80, 34, 10, (200, 50, 50, 255))
        c.ellipse(50, 44, 34, 10, INK)
        c.ellipse(50, 44, 30, 7, PAPER)
        for x in (24, 42, 60, 76):
            c.line(x, 50, x + 8, 80, PAPER, 2)
        c.line(30, 6, 48, 40, (150, 100, 50, 255), 5)
        c.line(74, 6, 56, 40, (150, 100, 50, 255), 5)
    elif name == "accompaniment":
        keys(c, 8, 50, 92, 90, 7)
        for x, y in ((30, 30), (50, 22), (70, 14)):
            head(c, x, y, INK, False, 9, 7)
        c.rect(76, 8, 79, 14, INK)


def record_icon(c, name):
    if name == "rec":
        c.disc(50, 50, 32, RED)
        return
    if name == "midonoff":
        din(c, 50, 50, 36)
        return
    if name == "micrec":
        microphone(c, 40, 8)
    elif name == "midrec":
        din(c)
    else:
        keys(c, 6, 20, 74, 70, 5)
    rec_dot(c)


# ---- edit actions ----

def action_icon(c, name):
    if name == "new":
        page(c)
    elif name == "open":
        poly(c, [(8, 24), (36, 24), (42, 32), (86, 32), (86, 82), (8, 82)], (200, 160, 60, 255))
        poly(c, [(20, 44), (96, 44), (84, 82), (8, 82)], (240, 200, 90, 255))
    elif name == "close":
        page(c)
        c.line(34, 40, 66, 72, RED, 8)
        c.line(66, 40, 34, 72, RED, 8)
    elif name == "save":
        c.rounded(12, 12, 88, 88, 6, BLUE)
        c.rect(28, 12, 72, 40, PAPER)
        c.rect(58, 18, 66, 34, BLUE)
        c.rect(24, 54, 76, 88, PAPER)
        for y in (62, 70, 78):
            c.rect(30, y, 70, y + 3, GREY)
    elif name == "print":
        c.rect(26, 10, 74, 40, INK)
        c.rect(30, 14, 70, 40, PAPER)
        c.rounded(8, 36, 92, 74, 8, GREY)
        c.rect(26, 60, 74, 92, INK)
        c.rect(30, 64, 70, 88, PAPER)
        c.disc(80, 46, 4, (60, 180, 60, 255))
    elif name in ("undo", "redo"):
        if name == "undo":
            curved_arrow(c, 54, 60, 30, 0, 170, INK, 9, 26)
        else:
            curved_arrow(c, 46, 60, 30, 180, 10, INK, 9, 26)
    elif name == "cut":
        c.line(34, 10, 62, 60, INK, 6)
        c.line(66, 10, 38, 60, INK, 6)
        c.disc(32, 74, 14, INK, 0.45)
        c.disc(68, 74, 14, INK, 0.45)
    elif name == "copy":
        page(c, 12, 8, 60, 70, 14)
        page(c, 40, 30, 88, 92, 14)
    elif name in ("paste", "pasteadd", "pastesettings"):
        clipboard(c)
        if name == "pasteadd":
            c.rect(56, 66, 96, 76, (40, 160, 60, 255))
            c.rect(71, 51, 81, 91, (40, 160, 60, 255))
        elif name == "pastesettings":
            gear(c, 72, 72, 22)
    elif name == "color":
        for k, col in enumerate(((220, 40, 40, 255), (240, 200, 30, 255), (40, 160, 60, 255), BLUE)):
            c.disc(30 + 40 * (k % 2), 30 + 40 * (k // 2), 18, col)
    elif name == "notesetting":
        stem_note(c, 34, 70, True, 1, INK, False, 50, 14, 10)
        gear(c, 72, 70, 20)
    elif name == "swing":
        for x in (22, 60):
            stem_note(c, x, 72, True, 0, INK, False, 46, 10, 7)
        c.rect(29, 26, 70, 32, INK)
        c.rect(53, 36, 70, 41, INK)
        text_lines(c, "3", INK, 4, 3)
    elif name == "erase":
        c.line(30, 70, 70, 30, (240, 140, 160, 255), 26)
        c.line(30, 70, 44, 56, (90, 90, 200, 255), 26)
        c.rect(8, 88, 92, 91, GREY)
    elif name == "tie":
        head(c, 24, 40, INK, False, 14, 10)
        head(c, 76, 40, INK, False, 14, 10)
        arc(c, 50, 46, 30, 20, 200, 340, INK, 6)
    elif name in ("beam", "beamonbeat"):
        xs = (16, 36, 56, 76) if name == "beamonbeat" else (22, 62)
        for x in xs:
            stem_note(c, x, 78, True, 0, INK, False, 54, 9, 7)
        if name == "beam":
            c.rect(29, 22, 72, 30, INK)
        else:
            c.rect(23, 22, 46, 29, INK)
            c.rect(63, 22, 86, 29, INK)
    elif name in ("semiup", "semidown"):
        stem_note(c, 32, 62, True, 0, INK, False, 46, 13, 10)
        if name == "semiup":
            arrow(c, 74, 84, 74, 14, RED, 8, 22)
        else:
            arrow(c, 74, 14, 74, 84, BLUE, 8, 22)
    elif name == "velocity":
        for k in range(5):
            c.rect(10 + 17 * k, 84 - 14 * (k + 1), 22 + 17 * k, 86, INK)
    elif name == "duration":
        head(c, 50, 30, INK, False, 14, 10)
        arrow(c, 40, 66, 8, 66, INK, 6, 16)
        arrow(c, 60, 66, 92, 66, INK, 6, 16)
        c.rect(48, 52, 52, 80, INK)
    elif name == "pressure":
        c.rect(10, 74, 90, 84, INK)
        arrow(c, 50, 8, 50, 68, RED, 12, 26)
    elif name in ("vmirror", "hmirror"):
        if name == "vmirror":
            for y in range(6, 94, 10):
                c.rect(48, y, 52, y + 6, GREY)
            poly(c, [(42, 20), (42, 80), (10, 80)], INK)
            poly(c, [(58, 20), (58, 80), (90, 80)], GREY)
        else:
            for x in range(6, 94, 10):
                c.rect(x, 48, x + 6, 52, GREY)
            poly(c, [(20, 42), (80, 42), (80, 10)], INK)
            poly(c, [(20, 58), (80, 58), (80, 90)], GREY)
    elif name == "newstaff":
        staff(c, 14, 9, 6, 70)
        c.rect(56, 68, 96, 78, (40, 160, 60, 255))
        c.rect(71, 53, 81, 93, (40, 160, 60, 255))
    elif name == "limit":
        staff(c, 30, 10, 20, 80)
        for x in (14, 86):
            c.rect(x - 3, 12, x + 3, 88, RED)
        arrow(c, 50, 82, 20, 82, RED, 4, 10)
        arrow(c, 50, 82, 80, 82, RED, 4, 10)
    elif name == "fixedpos":
        c.disc(50, 30, 20, RED)
        c.disc(44, 24, 6, (255, 150, 150, 255))
        c.line(50, 48, 50, 92, INK, 5)
    elif name == "reset":
        curved_arrow(c, 50, 52, 32, 60, 390, INK, 9, 24)


def gear(c, cx, cy, r):
    for k in range(8):
        a = k * math.pi / 4
        c.disc(cx + r * 0.8 * math.cos(a), cy + r * 0.8 * math.sin(a), r * 0.28, (80, 80, 90, 255))
    c.disc(cx, cy, r * 0.8, (80, 80, 90, 255))
    c.disc(cx, cy, r * 0.3, PAPER)


# ---- durations, accidentals ----

def duration_icon(c, name):
    if name.startswith("repet"):
        n = int(name[5:])
        stem_note(c, 40, 80, True, 0, INK, False, 70, 14, 10)
        for k in range(n):
            y = 22 + 11 * k if n < 4 else 18 + 9 * k
            poly(c, [(34, y + 8), (66, y - 2), (66, y + 3), (34, y + 13)], INK)
    elif name in ("appo", "accia"):
        stem_note(c, 40, 70, True, 1, INK, False, 46, 11, 8)
        if name == "accia":
            c.line(32, 50, 68, 26, INK, 4)
    elif name == "slur":
        head(c, 22, 64, INK, False, 12, 9)
        head(c, 78, 64, INK, False, 12, 9)
        arc(c, 50, 56, 34, 30, 15, 165, INK, 6)
    elif name == "beam":
        for x in (20, 60):
            stem_note(c, x, 80, True, 0, INK, False, 58, 11, 8)
        c.rect(28, 20, 70, 30, INK)
    elif name == "dot":
        c.disc(50, 50, 14, INK)
    elif name == "dbldot":
        c.disc(28, 50, 13, INK)
        c.disc(72, 50, 13, INK)
    elif name == "tuplet":
        path(c, [(12, 40), (12, 26), (36, 26)], INK, 4)
        path(c, [(64, 26), (88, 26), (88, 40)], INK, 4)
        text_lines(c, "3", INK, 12, 6)
        for x in (22, 48, 74):
            head(c, x, 78, INK, False, 10, 7)
    elif name == "sharp":
        sharp(c, 50, 50, 1.6)
    elif name == "flat":
        flat(c, 50, 58, 1.8)
    elif name == "natural":
        natural(c, 50, 50, 1.6)
    elif name == "dblsharp":
        dblsharp(c, 50, 50, 1.6)
    elif name == "dblflat":
        flat(c, 34, 58, 1.6)
        flat(c, 68, 58, 1.6)
    elif name == "brackets":
        arc(c, 40, 50, 26, 36, 120, 240, INK, 5)
        arc(c, 60, 50, 26, 36, -60, 60, INK, 5)
        sharp(c, 50, 50, 1.0)


# ---- mark placement ----

def accent(c, cx, cy, s=1.0, col=RED):
    poly(c, [(cx - 12 * s, cy - 8 * s), (cx + 12 * s, cy), (cx - 12 * s, cy + 8 * s), (cx - 12 * s, cy + 3 * s),
             (cx + 2 * s, cy), (cx - 12 * s, cy - 3 * s)], col)


def ornament_icon(c, name):
    if name in ("upstaff", "downstaff"):
        staff(c, 34, 8, 8, 92)
        head(c, 50, 54, INK, False, 9, 7)
        accent(c, 50, 16 if name == "upstaff" else 84)
    elif name in ("upnote", "downnote", "leftnote", "rightnote"):
        head(c, 50, 50, INK, False, 16, 12)
        x, y = {"upnote": (50, 20), "downnote": (50, 80), "leftnote": (16, 50), "rightnote": (84, 50)}[name]
        accent(c, x, y, 0.9)
    elif name in ("stemyes", "stemno"):
        stem_note(c, 40, 72, True, 0, INK, False, 48, 14, 10)
        if name == "stemyes":
            accent(c, 54, 12, 0.9)
        else:
            accent(c, 40, 92, 0.9)
    else:  # default: the mark where it goes by itself
        head(c, 50, 60, INK, False, 16, 12)
        accent(c, 50, 28, 1.4)


# ---- octave lines and pedals ----

def ottava_icon(c, name):
    if name in ("8va", "8vb", "15ma", "15mb"):
        label = {"8va": "8VA", "8vb": "8VB", "15ma": "15MA", "15mb": "15MB"}[name]
        above = name in ("8va", "15ma")
        y = 30 if above else 70
        text_lines(c, label, INK, y - 22 if above else y - 2, 4)
        for x in range(8, 86, 12):
            c.rect(x, 58 if above else 40, x + 7, (58 if above else 40) + 4, INK)
        c.rect(86, 58 if above else 24, 90, 78 if above else 44, INK)
    elif name == "pedalon":
        text_lines(c, "PED", INK, None, 7)
        c.disc(84, 62, 4, INK)
    elif name == "pedaloff":
        for k in range(4):
            a = k * math.pi / 4
            c.line(50 - 36 * math.cos(a), 50 - 36 * math.sin(a), 50 + 36 * math.cos(a), 50 + 36 * math.sin(a),
                   INK, 8)
        c.disc(50, 50, 16, INK)
        c.disc(50, 50, 7, CLEAR)
    elif name == "tempo":
        stem_note(c, 20, 70, True, 0, INK, False, 50, 12, 9)
        c.rect(38, 50, 54, 54, INK)
        c.rect(38, 60, 54, 64, INK)
        text_at(c, "60", 60, 44, 4)


# ---- tablatures ----

def tab_icon(c, name):
    if name == "guitar":
        c.disc(36, 68, 24, (190, 120, 50, 255))
        c.disc(56, 48, 17, (190, 120, 50, 255))
        c.disc(40, 64, 8, INK)
        c.line(58, 46, 88, 12, INK, 8)
        c.rect(82, 6, 94, 16, INK)
    elif name == "harmonica":
        c.rounded(6, 30, 94, 70, 6, (170, 170, 180, 255))
        c.rect(10, 44, 90, 56, INK)
        for k in range(8):
            c.rect(13 + 10 * k, 47, 19 + 10 * k, 53, PAPER)
    elif name == "accordion":
        c.rect(6, 18, 26, 82, (170, 40, 40, 255))
        c.rect(74, 18, 94, 82, (170, 40, 40, 255))
        pts = []
        for k in range(9):
            pts.append((26 + 6 * k, 18 if k % 2 == 0 else 26))
        path(c, pts, INK, 3)
        path(c, [(x, 100 - y) for x, y in pts], INK, 3)
        for k in range(0, 9, 2):
            c.rect(25 + 6 * k, 18, 28 + 6 * k, 82, INK)
        for y in (30, 44, 58, 72):
            c.disc(16, y, 3, PAPER)
    elif name == "guitharmo":
        for k in range(6):
            c.rect(6, 20 + 12 * k, 94, 22 + 12 * k, GREY)
        text_lines(c, "7", INK, 52, 5)
        path(c, arc_pts(70, 84, 26, 60, 180, 90), INK, 5)
        poly(c, [(70, 14), (62, 30), (78, 30)], INK)
    elif name.startswith("harmbend"):
        n = int(name[8:])
        c.rect(10, 16, 90, 19, GREY)
        if n == 0:
            c.rect(40, 40, 86, 45, INK)
        else:
            depth = 10 + 8 * n
            path(c, arc_pts(30, 18 + depth, 44, depth, 90, 5, 16), INK, 5)
            poly(c, [(74, 32 + depth), (66, 16 + depth), (82, 16 + depth)], INK)
        text_at(c, str(n), 10, 60, 5)
    elif name in ("blow", "draw"):
        c.disc(50, 50, 40, INK, 0.8)
        if name == "blow":
            arrow(c, 50, 78, 50, 20, INK, 9, 24)
        else:
            arrow(c, 50, 22, 50, 80, INK, 9, 24)


# ---- plainchant ----

def square(c, cx, cy, s=7, col=INK):
    c.rect(int(cx - s), int(cy - s), int(cx + s), int(cy + s), col)


def lozenge(c, cx, cy, s=8, col=INK):
    poly(c, [(cx, cy - s), (cx + s, cy), (cx, cy + s), (cx - s, cy)], col)


def neume_icon(c, name):
    for k in range(4):
        c.rect(6, 22 + 16 * k, 94, 24 + 16 * k, (200, 40, 40, 255))
    if name == "neume1":  # punctum
        square(c, 50, 55, 9)
    elif name == "neume2":  # virga
        square(c, 46, 39, 9)
        c.rect(52, 39, 56, 80, INK)
    elif name == "neume3":  # pes
        square(c, 50, 71, 8)
        square(c, 50, 39, 8)
        c.rect(54, 39, 58, 71, INK)
    elif name == "neume4":  # clivis
        c.rect(30, 31, 34, 68, INK)
        square(c, 40, 39, 8)
        square(c, 62, 63, 8)
        c.rect(66, 39, 70, 63, INK)
    elif name == "neume5":  # torculus
        square(c, 24, 63, 8)
        square(c, 50, 39, 8)
        square(c, 76, 63, 8)
        c.rect(28, 39, 32, 63, INK)
        c.rect(54, 39, 58, 63, INK)
    elif name == "neume6":  # climacus
        square(c, 24, 31, 8)
        c.rect(30, 31, 34, 66, INK)
        lozenge(c, 50, 55, 9)
        lozenge(c, 74, 71, 9)
    else:  # scandicus
        square(c, 24, 79, 7)
        square(c, 50, 55, 7)
        square(c, 76, 31, 7)
        c.rect(54, 31, 58, 55, INK)


def neume_group(c, grouped):
    for k in range(4):
        c.rect(6, 22 + 16 * k, 94, 24 + 16 * k, (200, 40, 40, 255))
    if grouped:
        square(c, 30, 63, 8)
        square(c, 52, 47, 8)
        square(c, 74, 63, 8)
        path(c, [(18, 86), (18, 92), (86, 92), (86, 86)], BLUE, 4)
    else:
        square(c, 18, 63, 8)
        square(c, 50, 47, 8)
        square(c, 82, 63, 8)
        for x in (34, 66):
            for y in range(10, 92, 10):
                c.rect(x - 2, y, x + 2, y + 5, BLUE)


# ---- note looks ----

def shape_head(c, kind, cx=40, cy=66, r=14):
    """Draws a note head of the given shape and returns the stem's x."""
    if kind == "headstd":
        head(c, cx, cy, INK, False, r, r * 0.75)
    elif kind == "headcreux":
        head(c, cx, cy, INK, True, r, r * 0.75)
    elif kind == "headtriangle":
        poly(c, [(cx - r, cy + r * 0.8), (cx + r, cy + r * 0.8), (cx, cy - r * 0.9)], INK)
    elif kind in ("headdiamond", "headdiamondcreux"):
        poly(c, [(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], INK)
        if kind == "headdiamondcreux":
            poly(c, [(cx, cy - r + 6), (cx + r - 6, cy), (cx, cy + r - 6), (cx - r + 6, cy)], CLEAR)
    elif kind == "headx":
        c.line(cx - r, cy - r * 0.8, cx + r, cy + r * 0.8, INK, 5)
        c.line(cx - r, cy + r * 0.8, cx + r, cy - r * 0.8, INK, 5)
    elif kind in ("headrondcroix", "headdemirondcroix"):
        c.disc(cx, cy, r, INK, 0.65)
        c.line(cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7, INK, 4)
        c.line(cx - r * 0.7, cy + r * 0.7, cx + r * 0.7, cy - r * 0.7, INK, 4)
        if kind == "headdemirondcroix":
            c.rect(int(cx - r - 1), int(cy - r - 1), int(cx + r + 1), cy - 1, CLEAR)
            c.rect(int(cx - r), cy - 3, int(cx + r), cy + 1, INK)
    elif kind == "headplus":
        c.rect(int(cx - r), cy - 3, int(cx + r), cy + 3, INK)
        c.rect(cx - 3, int(cy - r), cx + 3, int(cy + r), INK)
    elif kind == "headsquare":
        c.rect(int(cx - r), int(cy - r * 0.75), int(cx + r), int(cy + r * 0.75), INK)
    elif kind == "headfrite":
        poly(c, [(cx - r, cy + r), (cx - r + 8, cy + r), (cx + r, cy - r), (cx + r - 8, cy - r)], INK)
    elif kind == "headdemisquare":
        c.rect(int(cx - r), int(cy - r * 0.75), int(cx + r), int(cy + r * 0.75), INK)
        c.rect(int(cx - r + 4), int(cy - r * 0.75 + 4), int(cx + r - 4), cy, CLEAR)
    elif kind == "headcarrerond":
        c.rounded(int(cx - r), int(cy - r * 0.8), int(cx + r), int(cy + r * 0.8), 6, INK)
    elif kind == "headdiamondrond":
        poly(c, [(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], INK)
        c.disc(cx, cy, r * 0.72, INK)
    elif kind == "headsablier":
        poly(c, [(cx - r, cy - r), (cx + r, cy - r), (cx - r, cy + r), (cx + r, cy + r)], INK)
    elif kind == "headovalecoupe":
        c.ellipse(cx, cy, r, r * 0.75, INK)
        c.rect(int(cx - r), cy - 1, int(cx + r), cy + 2, CLEAR)
    elif kind == "headtrefle":
        for dx, dy in ((0, -6), (-6, 4), (6, 4)):
            c.disc(cx + dx, cy + dy, r * 0.5, INK)
    elif kind == "headinvisible":
        for k in range(0, 360, 30):
            a = math.radians(k)
            c.disc(cx + r * math.cos(a), cy + r * 0.75 * math.sin(a), 2, GREY)
    return cx + r - 3


def notelook_icon(c, name):
    if name.startswith("head") and name not in ("headnormal", "headinvert"):
        x = shape_head(c, name)
        col = GREY if name == "headinvisible" else INK
        c.rect(x, 14, x + 3, 66, col)
    elif name in ("stemup", "stemdown", "stemupdown"):
        if name in ("stemup", "stemupdown"):
            stem_note(c, 30 if name == "stemupdown" else 44, 66, True, 0, INK, False, 50, 13, 10)
        if name in ("stemdown", "stemupdown"):
            stem_note(c, 70 if name == "stemupdown" else 50, 34, False, 0, INK, False, 50, 13, 10)
    elif name in ("headnormal", "headinvert"):
        c.rect(48, 10, 52, 90, INK)
        if name == "headnormal":
            head(c, 38, 82, INK, False, 12, 9)
            head(c, 62, 64, INK, False, 12, 9)
        else:
            head(c, 62, 82, INK, False, 12, 9)
            head(c, 38, 64, INK, False, 12, 9)
    elif name == "color":
        stem_note(c, 28, 72, True, 0, (210, 40, 40, 255), False, 50, 13, 10)
        stem_note(c, 64, 60, True, 0, BLUE, False, 50, 13, 10)
    elif name == "notesize":
        stem_note(c, 26, 78, True, 0, INK, False, 30, 8, 6)
        stem_note(c, 62, 72, True, 0, INK, False, 56, 17, 13)


# ---- structure: clefs, keys, bar lines, jumps ----

def treble_clef(c, cx=50, cy=60, s=1.0, col=INK):
    pts = []
    for i in range(40):
        t = i / 39.0
        a = math.radians(-90 + t * 400)
        r = (3 + 17 * t) * s
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a) * 1.1))
    path(c, pts, col, 5 * s)
    x, y = pts[-1]
    path(c, [(x, y), (cx + 2 * s, cy - 34 * s)] + arc_pts(cx + 8 * s, cy - 38 * s, 7 * s, 12 * s, 180, -90, 10)[1:] +
         [(cx + 4 * s, cy - 20 * s), (cx + 8 * s, cy + 30 * s)], col, 5 * s)
    path(c, arc_pts(cx + 1 * s, cy + 30 * s, 7 * s, 6 * s, 0, -180, 8), col, 4 * s)
    c.disc(cx - 6 * s, cy + 29 * s, 5 * s, col)


BAR_TOP, BAR_GAP = 30, 10


def bar_staff(c):
    staff(c, BAR_TOP, BAR_GAP, 6, 94)


def thin(c, x, col=INK):
    c.rect(x - 2, BAR_TOP, x + 2, BAR_TOP + 4 * BAR_GAP + 2, col)


def thick(c, x):
    c.rect(x - 6, BAR_TOP, x + 6, BAR_TOP + 4 * BAR_GAP + 2, INK)


def repeat_dots(c, x):
    c.disc(x, BAR_TOP + 15, 4, INK)
    c.disc(x, BAR_TOP + 27, 4, INK)


def struct_icon(c, name):
    if name in ("clef", "key", "time", "commakey"):
        staff(c, 30, 10, 6, 94)
        if name == "clef":
            treble_clef(c, 50, 58, 1.0)
        elif name == "key":
            sharp(c, 34, 30, 0.8)
            sharp(c, 64, 55, 0.8)
        elif name == "time":
            c.rect(38, 26, 62, 78, CLEAR)
            text_at(c, "4", 43, 26, 5)
            text_at(c, "4", 43, 53, 5)
        else:  # a range of bars
            for x in (14, 86):
                c.rect(x - 3, 18, x + 3, 84, BLUE)
            c.rect(14, 49, 86, 55, BLUE)
        return
    if name.startswith("bar"):
        bar_staff(c)
        if name == "barstart":
            thick(c, 40)
            thin(c, 56)
        elif name == "barend":
            thin(c, 44)
            thick(c, 60)
        elif name == "barrepstart":
            thick(c, 32)
            thin(c, 48)
            repeat_dots(c, 62)
        elif name == "barrepend":
            repeat_dots(c, 38)
            thin(c, 52)
            thick(c, 68)
        elif name == "barinvisible":
            for y in range(BAR_TOP, BAR_TOP + 42, 8):
                c.rect(48, y, 52, y + 4, GREY)
        elif name == "bardouble":
            thin(c, 42)
            thin(c, 58)
        elif name == "barbold":
            thick(c, 50)
        elif name == "bardotted":
            for y in range(BAR_TOP + 4, BAR_TOP + 42, 10):
                c.disc(50, y + 1, 3, INK)
        else:
            thin(c, 50)
        return
    if name == "partstart":
        path(c, [(20, 86), (20, 16), (84, 16)], INK, 8)
    elif name == "partend":
        path(c, [(16, 16), (80, 16), (80, 86)], INK, 8)
    elif name == "coda":
        coda(c, 50, 50, 30)
    elif name == "segno":
        segno(c, 50, 50, 1.5)
    elif name == "dacoda":
        text_at(c, "TO", 6, 40, 5)
        coda(c, 70, 50, 18)
    elif name == "dsalcoda":
        text_lines(c, "D.S.", INK, 14, 5)
        text_at(c, "AL", 10, 60, 4)
        coda(c, 68, 70, 13)
    elif name == "dcalcoda":
        text_lines(c, "D.C.", INK, 14, 5)
        text_at(c, "AL", 10, 60, 4)
        coda(c, 68, 70, 13)
    else:
        text_lines(c, {"fine": "FINE", "ds": "D.S.", "dc": "D.C.", "dsalfine": "D.S.\nAL\nFINE",
                       "dcalfine": "D.C.\nAL\nFINE"}[name], INK, None, 5 if name in ("ds", "dc") else None)


def text_at(c, label, x0, y0, scale, col=INK):
    for k, ch in enumerate(label):
        for j, row in enumerate(FONT.get(ch, FONT[" "]).split("|")):
            for i, bit in enumerate(row):
                if bit == "#":
                    c.rect(x0 + (4 * k + i) * scale, y0 + j * scale, x0 + (4 * k + i + 1) * scale,
                           y0 + (j + 1) * scale, col)


# ---- objects ----

def object_icon(c, name):
    if name == "text":
        text_at(c, "A", 8, 10, 9)
        for y in (62, 74, 86):
            c.rect(8, y, 92, y + 4, GREY)
        c.rect(44, 14, 92, 18, GREY)
        c.rect(44, 30, 92, 34, GREY)
        c.rect(44, 46, 80, 50, GREY)
    elif name == "diagram":
        neck(c, 4, 6, 22, 14, 78, 86)
        for s, f in ((1, 3), (2, 2), (4, 1)):
            c.disc(22 + s * 11.2, 14 + (f - 0.5) * 18, 6, INK)
    elif name == "graph":
        c.rect(8, 14, 92, 86, INK)
        c.rect(12, 18, 88, 82, (190, 220, 250, 255))
        c.disc(68, 36, 9, (250, 200, 40, 255))
        poly(c, [(12, 82), (38, 44), (58, 70), (70, 58), (88, 82)], (60, 140, 70, 255))
    elif name == "line":
        c.line(18, 80, 82, 20, INK, 6)
        for x, y in ((18, 80), (82, 20)):
            c.rect(x - 8, y - 8, x + 8, y + 8, BLUE)
            c.rect(x - 4, y - 4, x + 4, y + 4, PAPER)
    elif name == "fx":
        pts = [(x, 50 - 28 * math.sin((x - 8) / 84.0 * 4 * math.pi) * (1 - (x - 8) / 110.0)) for x in range(8, 93, 2)]
        path(c, pts, BLUE, 6)
    elif name == "freeobject":
        pts = []
        for k in range(10):
            r = 42 if k % 2 == 0 else 18
            a = math.radians(90 + 36 * k)
            pts.append((50 + r * math.cos(a), 52 - r * math.sin(a)))
        poly(c, pts, (240, 180, 30, 255))


ACTIONS = ["new", "open", "close", "save", "print", "undo", "redo", "cut", "copy", "paste", "pasteadd",
           "color", "notesetting", "swing", "erase", "tie", "beam", "beamonbeat", "semiup", "semidown",
           "velocity", "duration", "pressure", "vmirror", "hmirror", "newstaff", "limit", "fixedpos",
           "pastesettings", "reset"]
NOTES = ["longue", "ronde2", "ronde", "blanche", "noire", "croche", "dcroche", "tcroche", "qcroche"]
DURATION_MARKS = ["repet1", "repet2", "repet4", "appo", "accia", "slur", "beam", "dot", "dbldot", "tuplet",
                  "dblsharp", "sharp", "natural", "flat", "dblflat", "brackets"]
RESTS = ["restx8", "restx4", "restx2", "rest0", "rest1", "rest2", "rest3", "rest4"]
HEADS = ["headstd", "headcreux", "headtriangle", "headdiamond", "headx", "headrondcroix", "headdemirondcroix",
         "headplus", "headsquare", "headfrite", "headdemisquare", "headcarrerond", "headdiamondrond", "headsablier",
         "headovalecoupe", "headdiamondcreux", "headtrefle", "headinvisible"]
# (folder, names, drawing of one name on a canvas)
DRAWN = [
    ("Window", ["manual", "email", "download", "upload", "jukebox"], window_icon),
    ("Play", ["loudspeaker", "pause", "backward", "forward", "viewplay", "selectplay", "loopplay", "metronome",
              "karaoke", "mixer", "drum", "accompaniment"], play_icon),
    ("Record", ["midonoff", "micrec", "midrec", "kbdrec", "rec"], record_icon),
    ("Actions", ACTIONS, action_icon),
    ("Duration", DURATION_MARKS, duration_icon),
    ("Ornaments", ["default", "upstaff", "downstaff", "upnote", "downnote", "leftnote", "rightnote", "stemyes",
                   "stemno"], ornament_icon),
    ("Ottava", ["8va", "8vb", "15ma", "15mb", "pedalon", "pedaloff", "tempo"], ottava_icon),
    ("Tablature", ["guitar", "harmonica", "accordion", "guitharmo", "blow", "draw"] +
     ["harmbend%d" % i for i in range(8)], tab_icon),
    ("Gregorien", ["neume%d" % i for i in range(1, 8)], neume_icon),
    ("Gregorien", ["neumegroup", "neumeungroup"], lambda c, n: neume_group(c, n == "neumegroup")),
    ("NoteLook", HEADS + ["stemupdown", "stemdown", "stemup", "headnormal", "headinvert", "color", "notesize"],
     notelook_icon),
    ("Struct", ["clef", "key", "time", "commakey", "barstart", "barend", "barrepstart", "barrepend",
                "barinvisible", "bardouble", "barbold", "bardotted", "barstd", "partstart", "partend", "fine",
                "coda", "dacoda", "segno", "ds", "dsalfine", "dsalcoda", "dc", "dcalfine", "dcalcoda"], struct_icon),
    ("Objects", ["text", "diagram", "graph", "line", "fx", "freeobject"], object_icon),
]


def drawn(draw, name):
    c = Canvas()
    draw(c, name)
    return c


def pictures():
    """(path without ".png", canvas maker) of every picture."""
    out = []
    for kind in ("button", "square", "circle", "hollow"):
        out.append(("Background/3d%s" % kind, lambda k=kind: face(k, False)))
        out.append(("Background/3d%soff" % kind, lambda k=kind: face(k, True)))
    out = [p for p in out if p[0] != "Background/3dhollowoff"]
    out.append(("Background/3dhollowwhite", lambda: face("white", False)))
    for kind in ("pen", "inject", "eraser", "lasso", "hammer", "loupe"):
        out.append(("ActionColor/" + kind, lambda k=kind: tool(k)))
    for kind in ("wait", "hover", "selected", "sunburst", "resize", "settings", "placeholder", "guitar",
                 "playable"):
        out.append(("Additions/" + kind, lambda k=kind: addition(k)))
    for kind in NOTES:
        out.append(("Duration/" + kind, lambda k=kind: note(k)))
    for kind in RESTS:
        out.append(("Rests/" + kind, lambda k=kind: rest(k)))
    for folder, names, draw in DRAWN:
        for name in names:
            out.append(("%s/%s" % (folder, name), lambda d=draw, n=name: drawn(d, n)))
    return out


def main(folder):
    for path, make in pictures():
        make().save(folder, path.replace("/", os.sep))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "DockIcon")
