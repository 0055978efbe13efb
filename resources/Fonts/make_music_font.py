#!/usr/bin/python3
"""Builds the music-symbol font "SQuarvel" from its glyph table.

make_music_font.py TABLE OUT.ttf

The parts of each glyph come from the Debian music font (lilypond-fonts) and from
FreeSerif (fonts-freefont-ttf); see the table's header for its language."""

import glob
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

UPM = 1000
SPACE = UPM / 12.0          # one staff space in font units
STEM_WIDTH = 0.13
STEM_LENGTH = 3.5
FREESERIF = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"


def find_music_font():
    found = sorted(glob.glob("/usr/share/lilypond/*/fonts/otf/emmentaler-20.otf"))
    if not found:
        sys.exit("make_music_font: lilypond-fonts is not installed (emmentaler-20.otf missing)")
    return found[-1]


def replay(glyph_set, glyph, pen):
    recording = DecomposingRecordingPen(glyph_set)
    glyph.draw(recording)
    recording.replay(pen)


class Sources:
    def __init__(self):
        self.music = TTFont(find_music_font())
        self.music_glyphs = self.music.getGlyphSet()
        # The music font's staff space is a quarter of its em.
        self.music_scale = SPACE / (self.music["head"].unitsPerEm / 4.0)
        self.serif = TTFont(FREESERIF)
        self.serif_glyphs = self.serif.getGlyphSet()
        self.serif_cmap = self.serif.getBestCmap()

    def music_bounds(self, name):
        pen = BoundsPen(self.music_glyphs)
        self.music_glyphs[name].draw(pen)
        return pen.bounds

    def draw_music(self, pen, name, dx=0.0, dy=0.0):
        if name not in self.music_glyphs:
            sys.exit("make_music_font: no glyph %r in the music font" % name)
        s = self.music_scale
        # CFF outlines run the other way round from TrueType's.
        target = TransformPen(ReverseContourPen(pen), (s, 0, 0, s, dx * SPACE, dy * SPACE))
        replay(self.music_glyphs, self.music_glyphs[name], target)

    def draw_serif(self, pen, code, dx=0.0, dy=0.0, height=None):
        name = self.serif_cmap.get(code)
        if name is None:
            sys.exit("make_music_font: FreeSerif has no U+%04X" % code)
        glyph = self.serif_glyphs[name]
        bounds = BoundsPen(self.serif_glyphs)
        glyph.draw(bounds)
        s = 1.0
        y0 = 0.0
        if height and bounds.bounds:
            s = height * SPACE / max(1.0, bounds.bounds[3] - bounds.bounds[1])
            y0 = -bounds.bounds[1] * s - height * SPACE / 2
        replay(self.serif_glyphs, glyph, TransformPen(pen, (s, 0, 0, s, dx * SPACE, dy * SPACE + y0)))


def draw_rect(pen, x0, y0, x1, y1):
    x0, y0, x1, y1 = (v * SPACE for v in (x0, y0, x1, y1))
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def offsets(entry):
    if "@" not in entry:
        return entry, 0.0, 0.0
    name, at = entry.split("@", 1)
    dx, dy = (float(v) for v in at.split(","))
    return name, dx, dy


def draw_stem(src, pen, head, direction, flags):
    b = src.music_bounds("noteheads." + head)
    right = b[2] * src.music_scale / SPACE
    if direction == "u":
        x = right - STEM_WIDTH
        draw_rect(pen, x, 0.2, right, STEM_LENGTH)
        if flags:
            src.draw_music(pen, "flags.u%d" % (flags + 2), x + STEM_WIDTH, STEM_LENGTH)
    else:
        draw_rect(pen, 0, -STEM_LENGTH, STEM_WIDTH, -0.2)
        if flags:
            src.draw_music(pen, "flags.d%d" % (flags + 2), 0, -STEM_LENGTH)


def draw_part(src, pen, part):
    kind, _, rest = part.partition(":")
    if kind == "emm":
        name, dx, dy = offsets(rest)
        src.draw_music(pen, name, dx, dy)
    elif kind == "free":
        height = None
        if "~" in rest:
            rest, h = rest.split("~", 1)
            height = float(h)
        code, dx, dy = offsets(rest)
        src.draw_serif(pen, int(code, 16), dx, dy, height)
    elif kind == "note":
        head, direction, flags = rest.split(":")
        src.draw_music(pen, "noteheads." + head)
        draw_stem(src, pen, head, direction, int(flags))
    elif kind == "stem":
        direction, flags = rest.split(":")
        draw_stem(src, pen, "s2", direction, int(flags))
    elif kind == "flag":
        direction, dx, dy = offsets(rest)
        src.draw_music(pen, "flags.%s3" % direction, dx, dy + (2.0 if direction == "u" else -2.0))
    elif kind == "word":
        x = 0.0
        for letter in rest.split(","):
            src.draw_music(pen, letter, x, 0)
            x += src.music_glyphs[letter].width * src.music_scale / SPACE * 0.85
    elif kind == "rect":
        draw_rect(pen, *(float(v) for v in rest.split(",")))
    else:
        sys.exit("make_music_font: unknown part %r" % part)


def read_table(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            code = int(words[0])
            if not 0 <= code <= 255:
                sys.exit("%s:%d: code %d out of 0..255" % (path, number, code))
            advance = None
            parts = []
            for w in words[1:]:
                if w.startswith("adv="):
                    advance = float(w[4:])
                else:
                    parts.append(w)
            entries.append((code, parts, advance))
    codes = [e[0] for e in entries]
    if len(codes) != len(set(codes)):
        sys.exit("%s: a code is given twice" % path)
    return entries


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    table, out = sys.argv[1], sys.argv[2]
    src = Sources()
    order = [".notdef", "space"]
    glyphs = {}
    metrics = {}
    cmap = {0x20: "space", 0xF020: "space"}
    glyphs[".notdef"] = TTGlyphPen(None).glyph()
    glyphs["space"] = TTGlyphPen(None).glyph()
    metrics[".notdef"] = (int(SPACE * 2), 0)
    metrics["space"] = (int(SPACE * 2), 0)
    for code, parts, advance in read_table(table):
        name = "mus%03d" % code
        tt = TTGlyphPen(None)
        pen = Cu2QuPen(tt, max_err=1.0, reverse_direction=False)
        for part in parts:
            draw_part(src, pen, part)
        glyph = tt.glyph()
        glyphs[name] = glyph
        order.append(name)
        cmap[0xF000 + code] = name
        right = 0
        left = 0
        if hasattr(glyph, "coordinates") and glyph.numberOfContours > 0:
            glyph.recalcBounds(None)
            right, left = glyph.xMax, glyph.xMin
        width = int(round(advance * SPACE)) if advance is not None else max(int(right), 1)
        metrics[name] = (width, int(left))

    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-300)
    fb.setupNameTable({"familyName": "SQuarvel", "styleName": "Regular",
                       "uniqueFontIdentifier": "SQuarvel Regular",
                       "fullName": "SQuarvel", "psName": "SQuarvel-Regular",
                       "version": "Version 1.000"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-300, usWinAscent=800, usWinDescent=300)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main()
