#!/usr/bin/python3
"""Builds the chord-symbol font "Za Doduzu" from FreeSerif (fonts-freefont-ttf).

make_chord_font.py OUT.ttf

The font holds the printable ASCII and Latin-1 characters at their own codes and full size (the
root of a chord symbol, its slash bass, and plain chord names), the flat, natural and sharp signs
at U+266D to U+266F, the triangle, minus sign, dashes and quotes, and the raised, smaller forms of the chord's suffix: ASCII code c at
U+E000 + c, and the suffix signs flat, sharp, major triangle, diminished circle and half-diminished
circle at U+E0F0 to U+E0F4."""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FREESERIF = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"
UPM = 1000
SUFFIX_SCALE = 0.62
SUFFIX_RAISE = 400   # font units above the baseline
SUFFIX_BASE = 0xE000
SUFFIX_SIGNS = [0x266D, 0x266F, 0x2206, 0x00B0, 0x00F8]  # at U+E0F0 on


def copy_glyph(glyph_set, name, scale, dy):
    """The glyph's outline scaled and moved up, and its advance."""
    recording = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(recording)
    tt = TTGlyphPen(None)
    recording.replay(TransformPen(tt, (scale, 0, 0, scale, 0, dy)))
    return tt.glyph(), int(round(glyph_set[name].width * scale))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    serif = TTFont(FREESERIF)
    glyph_set = serif.getGlyphSet()
    cmap_in = serif.getBestCmap()
    scale = UPM / serif["head"].unitsPerEm

    order = [".notdef"]
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (500, 0)}
    cmap = {}

    def add(code, source, factor, dy):
        name = "u%04X" % code
        glyph, advance = copy_glyph(glyph_set, cmap_in[source], scale * factor, dy)
        left = 0
        if glyph.numberOfContours > 0:
            glyph.recalcBounds(None)
            left = glyph.xMin
        order.append(name)
        glyphs[name] = glyph
        metrics[name] = (advance, int(left))
        cmap[code] = name

    # Plain names may also carry the major triangle, the minus sign, dashes and quotes.
    extra = [0x266D, 0x266E, 0x266F, 0x0394, 0x2206, 0x2212, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026]
    full = [c for c in range(0x20, 0x7F)] + [c for c in range(0xA0, 0x100)] + extra
    for code in full:
        if code in cmap_in:
            add(code, code, 1.0, 0)
    for code in range(0x20, 0x7F):
        add(SUFFIX_BASE + code, code, SUFFIX_SCALE, SUFFIX_RAISE)
    for i, source in enumerate(SUFFIX_SIGNS):
        add(SUFFIX_BASE + 0xF0 + i, source, SUFFIX_SCALE, SUFFIX_RAISE)

    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=900, descent=-250)
    fb.setupNameTable({"familyName": "Za Doduzu", "styleName": "Regular",
                       "uniqueFontIdentifier": "Za Doduzu Regular",
                       "fullName": "Za Doduzu", "psName": "ZaDoduzu-Regular",
                       "version": "Version 1.000"})
    fb.setupOS2(sTypoAscender=900, sTypoDescender=-250, usWinAscent=900, usWinDescent=250)
    fb.setupPost()
    fb.save(sys.argv[1])


if __name__ == "__main__":
    main()
