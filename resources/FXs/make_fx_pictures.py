#!/usr/bin/env python3
"""Draws the effects editor's pictures as float pictures ('PICT' resources in FPCT text) and
writes them into TesAriFxUn.rsrc.txt between its two picture markers.

  10001 signal end (idle), 10002 signal end (sound changed), 10003 + j the six units,
  10009 + 5 j + i the variants of unit j, 10044 the current unit's frame, 10045 the chosen
  variant's frame, 10046 the mark of a neutral unit; 6100 to 6102 the graph handles; 11010
  listen, 305 text style, 910 copy, 911 paste.
Usage: make_fx_pictures.py [TesAriFxUn.rsrc.txt]
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = os.path.join(os.path.dirname(HERE), "TesAriFxUn.rsrc.txt")
BEGIN = "# ---- pictures drawn by FXs/make_fx_pictures.py (do not edit below) ----"
END = "# ---- end of the drawn pictures ----"

# Unit colours (0..65535) and their variant counts, in the editor's order: resonator,
# distortion, flanger, equalizer, panning, reverb.
UNITS = [("Resonator", (20000, 42000, 20000)), ("Distortion", (52000, 40000, 0)), ("Flanger", (52000, 16000, 40000)),
         ("Equalizer", (0, 30000, 56000)), ("Panning", (0, 44000, 44000)), ("Reverb", (48000, 12000, 12000))]
VARIANTS = [5, 4, 4, 4, 4, 5]


class Pic:
    def __init__(self, w=32, h=32):
        self.lines = ["FPCTA\\n", 'VERS 1 \\t\\"1.0.0\\" \\n', "BBOX 4 \\t0 0 %d %d \\n" % (w, h),
                      "CLIP 5 \\t0 -32767 -32767 32767 32767 \\n"]
        self.pen(1)

    def brush(self, rgb, a=255):
        self.lines.append('BRUSH 5 \\t%d %d %d %d \\"\\" \\n' % (rgb[0], rgb[1], rgb[2], a))

    def pen(self, w):
        self.lines.append("PNSIZE 2 \\t%g %g \\n" % (w, w))

    def rect(self, verb, l, t, r, b):
        self.lines.append("RECT 5 \\t%s %g %g %g %g \\n" % (verb, l, t, r, b))

    def line(self, x1, y1, x2, y2):
        self.lines.append("LINE 4 \\t%g %g %g %g \\n" % (x1, y1, x2, y2))

    def poly(self, verb, pts, width=1):
        body = " ".join("%g %g %g %g %g %g" % (x, y, x, y, x, y) for x, y in pts)
        self.lines.append("SHAPE %d \\t%s %g JOIN_ROUND 1 %s \\n" % (4 + 6 * len(pts), verb, width, body))

    def oval(self, verb, cx, cy, rx, ry, width=1):
        k = 0.5523
        pts = [((cx - rx * k, cy - ry), (cx, cy - ry), (cx + rx * k, cy - ry)),
               ((cx + rx, cy - ry * k), (cx + rx, cy), (cx + rx, cy + ry * k)),
               ((cx + rx * k, cy + ry), (cx, cy + ry), (cx - rx * k, cy + ry)),
               ((cx - rx, cy + ry * k), (cx - rx, cy), (cx - rx, cy - ry * k))]
        body = " ".join("%.3f %.3f %.3f %.3f %.3f %.3f" % (a[0], a[1], b[0], b[1], c[0], c[1]) for a, b, c in pts)
        self.lines.append("SHAPE 28 \\t%s %g JOIN_ROUND 1 %s \\n" % (verb, width, body))

    def text(self, x, y, s, size=12, face="BOLD"):
        self.lines.append('TXFONT 4 \\t\\"Geneva\\" %g %s 0 \\n' % (size, face))
        self.lines.append('TEXT 4 \\t%g %g \\"%s\\" FALSE \\n' % (x, y, s))

    def source(self, rid, name):
        out = ["resource 'PICT' %d \"%s\"" % (rid, name)]
        out += ['  text "%s"' % l for l in self.lines + ["END 0 \\t\\n"]]
        out.append("end")
        return "\n".join(out)


def light(rgb, f):
    return tuple(min(65535, int(c + (65535 - c) * f)) for c in rgb)


def box(p, rgb):
    p.brush(light(rgb, 0.75))
    p.rect("PAINT", 1, 1, 31, 31)
    p.brush((20000, 20000, 20000))
    p.pen(1)
    p.rect("FRAME", 1, 1, 31, 31)


def glyph(p, j, rgb, s=1.0, ox=0.0, oy=0.0):
    """The unit's sign, drawn in a 32 x 32 box (scaled by s about its top-left, moved)."""
    X = lambda x: ox + x * s
    Y = lambda y: oy + y * s
    p.brush(rgb)
    p.pen(max(1.0, 2 * s))
    def wave(f, amp, y0=16, clip=None, phase=0.0, x0=4, n=25):
        pts = []
        for k in range(n):
            v = amp * math.sin(phase + k / (n - 1) * f * 2 * math.pi)
            if clip is not None:
                v = max(-clip, min(clip, v))
            pts.append((x0 + k, y0 - v))
        for a, b in zip(pts, pts[1:]):
            p.line(X(a[0]), Y(a[1]), X(b[0]), Y(b[1]))

    if j == 0:  # resonator: a wave that rings on and dies away
        pts = [(4 + k, 16 - 9 * math.sin(k / 24 * 3 * 2 * math.pi) * (1 - k / 30)) for k in range(25)]
        for a, b in zip(pts, pts[1:]):
            p.line(X(a[0]), Y(a[1]), X(b[0]), Y(b[1]))
    elif j == 1:  # distortion: a wave clipped flat at its tops
        wave(2, 11, clip=6)
    elif j == 2:  # flanger: a wave and its shifted copy
        wave(2, 7, y0=13)
        p.brush(light(rgb, 0.4))
        wave(2, 7, y0=19, phase=1.2)
    elif j == 3:  # equalizer: three sliders
        for k, y in enumerate([12, 20, 15]):
            x = 9 + 7 * k
            p.pen(max(1.0, s))
            p.line(X(x), Y(6), X(x), Y(26))
            p.rect("PAINT", X(x - 3), Y(y - 2), X(x + 3), Y(y + 2))
    elif j == 4:  # panning: left and right
        p.line(X(6), Y(16), X(26), Y(16))
        p.poly("PAINT", [(X(5), Y(16)), (X(11), Y(11)), (X(11), Y(21))])
        p.poly("PAINT", [(X(27), Y(16)), (X(21), Y(11)), (X(21), Y(21))])
    else:  # reverb: a sound and its dying reflections
        for k, h in enumerate([20, 15, 11, 8, 5, 3]):
            x = 7 + 4 * k
            p.line(X(x), Y(26), X(x), Y(26 - h))


def pictures():
    out = []
    # The signal's ends: a socket, green when some unit changes the sound.
    for rid, rgb, name in ((10001, (40000, 40000, 40000), "Signal end"), (10002, (0, 52000, 16000), "Signal end, changed")):
        p = Pic()
        p.brush(rgb)
        p.oval("PAINT", 16, 16, 7, 7)
        p.brush((20000, 20000, 20000))
        p.oval("FRAME", 16, 16, 7, 7)
        out.append(p.source(rid, name))
    for j, (name, rgb) in enumerate(UNITS):
        p = Pic()
        box(p, rgb)
        glyph(p, j, rgb)
        out.append(p.source(10003 + j, name))
    for j, (name, rgb) in enumerate(UNITS):
        for i in range(VARIANTS[j]):
            p = Pic()
            if i == 0:  # left out: an empty box crossed out
                p.brush((62000, 62000, 62000))
                p.rect("PAINT", 1, 1, 31, 31)
                p.brush((30000, 30000, 30000))
                p.rect("FRAME", 1, 1, 31, 31)
                p.pen(2)
                p.line(6, 26, 26, 6)
            elif i == 1:  # neutral: the signal passes straight through
                box(p, (50000, 50000, 50000))
                p.brush((0, 40000, 10000))
                p.pen(3)
                p.line(5, 16, 27, 16)
            else:  # a numbered variant of the unit
                box(p, rgb)
                glyph(p, j, rgb, 0.62, 0, 0)
                p.brush((0, 0, 0))
                p.text(18, 29, str(i - 1), 13)
            out.append(p.source(10009 + 5 * j + i, "%s %d" % (name, i)))
    for rid, name in ((10044, "Current unit"), (10045, "Chosen variant")):
        p = Pic(38, 38)
        p.brush((60000, 0, 0))
        p.pen(2)
        p.rect("FRAME", 1, 1, 37, 37)
        out.append(p.source(rid, name))
    p = Pic(12, 12)
    p.brush((40000, 40000, 40000))
    p.oval("PAINT", 6, 6, 5, 5)
    p.brush((20000, 20000, 20000))
    p.oval("FRAME", 6, 6, 5, 5)
    out.append(p.source(10046, "Neutral unit"))
    # The graph handles, 32 x 32 with the handle in the middle.
    for rid, filled, round_ in ((6100, True, False), (6101, False, True), (6102, True, True)):
        p = Pic()
        p.brush((65535, 65535, 65535))
        if round_:
            p.oval("PAINT", 16, 16, 5, 5)
        else:
            p.rect("PAINT", 11, 11, 21, 21)
        p.brush((0, 0, 0))
        if round_:
            p.oval("FRAME", 16, 16, 5, 5)
        else:
            p.rect("FRAME", 11, 11, 21, 21)
        if filled:
            p.rect("PAINT", 14, 14, 18, 18)
        out.append(p.source(rid, "Handle"))
    # The buttons' faces, 24 x 24.
    p = Pic(24, 24)
    p.brush((0, 0, 0))
    p.poly("PAINT", [(8, 5), (19, 12), (8, 19)])
    out.append(p.source(11010, "Listen"))
    p = Pic(24, 24)
    p.brush((0, 0, 0))
    p.text(5, 19, "A", 16)
    p.brush((40000, 0, 0))
    p.text(14, 20, "a", 11, "ITALIC")
    out.append(p.source(305, "Text style"))
    for rid, name in ((910, "Copy"), (911, "Paste")):
        p = Pic(24, 24)
        p.brush((65535, 65535, 65535))
        p.rect("PAINT", 4, 3, 14, 16)
        p.brush((0, 0, 0))
        p.rect("FRAME", 4, 3, 14, 16)
        if rid == 910:
            p.brush((65535, 65535, 65535))
            p.rect("PAINT", 9, 8, 19, 21)
            p.brush((0, 0, 0))
            p.rect("FRAME", 9, 8, 19, 21)
        else:
            p.brush((52000, 40000, 20000))
            p.rect("PAINT", 8, 10, 20, 22)
            p.brush((0, 0, 0))
            p.rect("FRAME", 8, 10, 20, 22)
            p.line(11, 14, 17, 14)
            p.line(11, 17, 17, 17)
        out.append(p.source(rid, name))
    return out


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else TARGET
    with open(target, encoding="utf-8", newline="") as f:
        text = f.read()
    if BEGIN in text:
        text = text[: text.index(BEGIN)].rstrip("\n") + "\n"
    block = "\n\n".join(pictures())
    text = text.rstrip("\n") + "\n\n" + BEGIN + "\n\n" + block + "\n\n" + END + "\n"
    with open(target, "w", encoding="utf-8", newline="") as f:
        f.write(text)


if __name__ == "__main__":
    main()
