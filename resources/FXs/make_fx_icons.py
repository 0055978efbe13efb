#!/usr/bin/env python3
"""Prints the colour icons 5000 and up that the effects editor's icon chooser offers, in the
resource text form, one per effect family: a rounded square in the family's colour with its
sign drawn in light colours.

Run once by hand; its output stands in TesAriFxUn.rsrc.txt. With --png FOLDER it also writes
each icon enlarged four times as FOLDER/icon_ID.png to look at."""
import math
import struct
import sys
import zlib

W = H = 32
# 0 white (outside), 1 black edge, 2 the family's colour, 3 light blue, 4 yellow, 5 grey, 6 white sign.
BASE = [(255, 255, 255), (0, 0, 0), None, (110, 170, 235), (250, 196, 40), (150, 150, 150), (245, 245, 245)]
FAMILIES = [(28, 52, 120), (20, 100, 60), (130, 30, 40), (90, 40, 120), (60, 60, 60)]


def frame():
    p = [[0] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            inside = 2 <= x <= 29 and 2 <= y <= 29
            dx, dy = min(x - 2, 29 - x), min(y - 2, 29 - y)
            corner = dx < 3 and dy < 3 and (dx - 3) ** 2 + (dy - 3) ** 2 > 9
            if inside and not corner:
                edge = x in (2, 29) or y in (2, 29) or (dx < 3 and dy < 3)
                p[y][x] = 1 if edge else 2
    return p


def dot(p, x, y, c):
    x, y = int(round(x)), int(round(y))
    if 4 <= x <= 27 and 4 <= y <= 27:
        p[y][x] = c


def thick(p, x, y, c):
    for dx in (0, 1):
        for dy in (0, 1):
            dot(p, x + dx, y + dy, c)


def line(p, x0, y0, x1, y1, c):
    n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for i in range(n + 1):
        t = i / n
        thick(p, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)


def bars(p, x0, heights, c, step=3):
    for i, h in enumerate(heights):
        for y in range(26 - h, 26):
            dot(p, x0 + i * step, y, c)
            dot(p, x0 + i * step + 1, y, c)


def reverb(p):  # arcs spreading from a source
    thick(p, 7, 15, 4)
    for r in (5, 9, 13, 17):
        for a in range(-50, 51, 4):
            dot(p, 7 + r * math.cos(math.radians(a)), 15.5 + r * math.sin(math.radians(a)), 3 if r % 2 else 6)


def delay(p):  # one stroke and its fading repeats
    bars(p, 6, (18, 13, 9, 6, 4), 4, step=4)


def equalizer(p):
    bars(p, 7, (6, 12, 17, 11, 15, 8), 3)
    line(p, 6, 9, 25, 9, 4)


def flanger(p):  # two sines sliding past each other
    for x in range(5, 27):
        dot(p, x, 15 + 6 * math.sin((x - 5) / 21 * 2 * math.pi), 4)
        dot(p, x, 16 + 6 * math.sin((x - 2) / 21 * 2 * math.pi), 3)
        dot(p, x, 14 + 6 * math.sin((x - 5) / 21 * 2 * math.pi), 4)


def panning(p):  # left and right arrows
    line(p, 6, 15, 25, 15, 6)
    for d in range(5):
        line(p, 6 + d, 15 - d, 6 + d, 15 + d, 4)
        line(p, 25 - d, 15 - d, 25 - d, 15 + d, 4)


def distortion(p):  # a clipped wave
    pts = [(5, 15), (8, 7), (12, 7), (15, 22), (19, 22), (22, 7), (26, 7)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        line(p, x0, y0, x1, y1, 4)
    line(p, 5, 6, 26, 6, 5)
    line(p, 5, 23, 26, 23, 5)


def resonator(p):  # a resonance peak
    f = lambda x: 23 - 15 / (1 + ((x - 15.5) / 2.5) ** 2)
    for x in range(5, 26):
        line(p, x, f(x), x + 1, f(x + 1), 4)
    line(p, 5, 25, 26, 25, 3)


def bass_treble(p):  # a low and a high shelf
    line(p, 5, 10, 11, 10, 3)
    line(p, 11, 10, 20, 20, 6)
    line(p, 20, 20, 26, 20, 4)


def voice(p):  # a mouth singing
    for a in range(0, 360, 6):
        dot(p, 15.5 + 8 * math.cos(math.radians(a)), 15.5 + 5 * math.sin(math.radians(a)), 6)
    for x in range(9, 23):
        dot(p, x, 15.5 + 2 * math.sin((x - 9) / 13 * math.pi), 4)


def wah(p):  # a sweep up and down
    for x in range(5, 27):
        dot(p, x, 22 - 14 * math.sin((x - 5) / 21 * math.pi), 4)
        dot(p, x, 23 - 14 * math.sin((x - 5) / 21 * math.pi), 4)
    bars(p, 6, (3, 3, 3, 3, 3, 3, 3), 3)


def chorus(p):  # three voices together
    for i, c in enumerate((3, 6, 4)):
        for x in range(5, 27):
            dot(p, x, 9 + i * 6 + 3 * math.sin((x - 5 + i * 3) / 21 * 2 * math.pi), c)


def echo_room(p):  # a room and its echo
    line(p, 6, 24, 6, 8, 6)
    line(p, 6, 8, 25, 8, 6)
    line(p, 25, 8, 25, 24, 6)
    for r in (4, 8):
        for a in range(180, 361, 8):
            dot(p, 15.5 + r * math.cos(math.radians(a)), 24 + r * math.sin(math.radians(a)), 4)


ICONS = [reverb, delay, equalizer, flanger, panning, distortion, resonator, bass_treble, voice, wah, chorus,
         echo_room]


def cicn_header(w, h):
    """The start of an 8-bit 'cicn' of w x h: its pixel map, mask and bit map records and the
    data handle."""
    b = bytearray()
    be16 = lambda v: b.extend((v & 0xFFFF).to_bytes(2, "big"))
    be32 = lambda v: b.extend((v & 0xFFFFFFFF).to_bytes(4, "big"))
    be32(0); be16(0x8000 | w); [be16(v) for v in (0, 0, h, w)]
    be16(0); be16(0); be32(0); be32(0x480000); be32(0x480000)
    be16(0); be16(8); be16(1); be16(8); be32(0); be32(0); be32(0)
    for _ in range(2):  # mask and bit map
        be32(0); be16(w // 8); [be16(v) for v in (0, 0, h, w)]
    be32(0)
    return b


def print_cicn(ident, b):
    """Prints 'cicn' ident of bytes b in the resource text form, then a blank line."""
    print(f"resource 'cicn' {ident}")
    for k in range(0, len(b), 32):
        print("  hex " + b[k:k + 32].hex().upper())
    print("end")
    print()


def encode(p, colours):
    b = cicn_header(W, H)
    be16 = lambda v: b.extend((v & 0xFFFF).to_bytes(2, "big"))
    be32 = lambda v: b.extend((v & 0xFFFFFFFF).to_bytes(4, "big"))
    b.extend(b"\xff" * (W // 8 * H))  # mask: every pixel shown
    for y in range(H):  # one-bit image: the dark pixels
        for x0 in range(0, W, 8):
            v = 0
            for x in range(x0, x0 + 8):
                v = v << 1 | (1 if p[y][x] in (1, 2) else 0)
            b.append(v)
    be32(0); be16(0); be16(len(colours) - 1)
    for i, (r, g, bl) in enumerate(colours):
        be16(i); be16(r * 257); be16(g * 257); be16(bl * 257)
    for y in range(H):
        b.extend(bytes(p[y]))
    return b


def png(path, p, colours, scale=4):
    rows = b""
    for y in range(H * scale):
        row = bytearray([0])
        for x in range(W * scale):
            row.extend(colours[p[y // scale][x // scale]])
        rows += bytes(row)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W * scale, H * scale, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[sys.argv.index("--png") + 1] if "--png" in sys.argv else None
    for i, draw in enumerate(ICONS):
        colours = list(BASE)
        colours[2] = FAMILIES[i % len(FAMILIES)]
        p = frame()
        draw(p)
        ident = 5000 + i
        if folder:
            png(f"{folder}/icon_{ident}.png", p, colours)
        print(f"# {draw.__name__.replace('_', ' ')}")
        print_cicn(ident, encode(p, colours))


if __name__ == "__main__":
    main()
