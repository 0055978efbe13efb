#!/usr/bin/env python3
"""Prints the 'cicn' 627 resource (the new effect object's icon) in the resource text form.

Run once by hand; its output stands in Tessaro.rsrc.txt."""
import math

W = H = 32
COLOURS = [(255, 255, 255), (0, 0, 0), (28, 52, 120), (110, 170, 235), (250, 196, 40), (150, 150, 150)]


def pixels():
    p = [[0] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            inside = 2 <= x <= 29 and 2 <= y <= 29
            corner = min(x - 2, 29 - x) < 3 and min(y - 2, 29 - y) < 3 and \
                (min(x - 2, 29 - x) - 3) ** 2 + (min(y - 2, 29 - y) - 3) ** 2 > 9
            if inside and not corner:
                edge = x in (2, 29) or y in (2, 29) or \
                    (min(x - 2, 29 - x) < 3 and min(y - 2, 29 - y) < 3)
                p[y][x] = 1 if edge else 2
    for x in range(5, 27):
        y = int(round(12 + 5 * math.sin((x - 5) / 21 * 2 * math.pi)))
        for dy in (0, 1):
            p[y + dy][x] = 4
    for i, h in enumerate((4, 7, 5, 8, 3, 6)):
        x = 7 + i * 3
        for y in range(26 - h, 26):
            p[y][x] = p[y][x + 1] = 3
    return p


def main():
    b = bytearray()
    be16 = lambda v: b.extend((v & 0xFFFF).to_bytes(2, "big"))
    be32 = lambda v: b.extend((v & 0xFFFFFFFF).to_bytes(4, "big"))
    # Pixel map: base, row bytes (pixel map flag), bounds, version, pack type and size, resolutions,
    # pixel type and size, components, plane bytes, table, reserved.
    be32(0); be16(0x8000 | W); [be16(v) for v in (0, 0, H, W)]
    be16(0); be16(0); be32(0); be32(0x480000); be32(0x480000)
    be16(0); be16(8); be16(1); be16(8); be32(0); be32(0); be32(0)
    for _ in range(2):  # mask and bit map
        be32(0); be16(W // 8); [be16(v) for v in (0, 0, H, W)]
    be32(0)
    p = pixels()
    b.extend(b"\xff" * (W // 8 * H))  # mask: every pixel shown
    for y in range(H):  # one-bit image: the dark pixels
        for x0 in range(0, W, 8):
            v = 0
            for x in range(x0, x0 + 8):
                v = v << 1 | (1 if p[y][x] in (1, 2) else 0)
            b.append(v)
    be32(0); be16(0); be16(len(COLOURS) - 1)
    for i, (r, g, bl) in enumerate(COLOURS):
        be16(i); be16(r * 257); be16(g * 257); be16(bl * 257)
    for y in range(H):
        b.extend(bytes(p[y]))
    print("resource 'cicn' 627")
    for i in range(0, len(b), 32):
        print("  hex " + b[i:i + 32].hex().upper())
    print("end")


if __name__ == "__main__":
    main()
