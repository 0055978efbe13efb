#!/usr/bin/python3
"""Writes a small TrueType font for the tests: every listed character maps to one box glyph.

make_test_font.py OUT.ttf FAMILY FIRST_HEX COUNT [FIRST_HEX COUNT ...]
The em is 1000 units, the box advances 600 units; style Regular.
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((550, 700))
    pen.lineTo((550, 0))
    pen.closePath()
    return pen.glyph()


def main(argv):
    out, family = argv[1], argv[2]
    codes = []
    for i in range(3, len(argv), 2):
        first, count = int(argv[i], 16), int(argv[i + 1])
        codes.extend(range(first, first + count))
    names = [".notdef"] + ["g%04X" % c for c in codes]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({c: "g%04X" % c for c in codes})
    glyphs = {n: box() for n in names}
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (600, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main(sys.argv)
