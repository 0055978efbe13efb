#!/usr/bin/env python3
"""Prints the 'cicn' 627 resource (the new effect object's icon) in the resource text form.

Run once by hand; its output stands in Tessaro.rsrc.txt."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_fx_icons  # noqa: E402  the shared colour-icon encoder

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
    b = make_fx_icons.encode(pixels(), COLOURS)
    print("resource 'cicn' 627")
    for i in range(0, len(b), 32):
        print("  hex " + b[i:i + 32].hex().upper())
    print("end")


if __name__ == "__main__":
    main()
