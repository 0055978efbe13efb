#!/usr/bin/env python3
"""Draws the Dock's icon pictures into a folder (the installation's "Graph/DockIcon"): one
100 x 100 PNG with alpha per picture of the Dock's catalogue, "<Group>/<name>.png": button
faces, tools, notes, rests and accidentals drawn as shapes, the other items as labels on a
badge coloured by their group."""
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
            import math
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
        import math
        for k in range(16):
            a = k * math.pi / 8
            c.line(50, 50, 50 + 48 * math.cos(a), 50 + 48 * math.sin(a), (255, 210, 60, 200), 5)
    elif kind == "resize":
        for k in range(3):
            c.line(30 + 22 * k, 94, 94, 30 + 22 * k, (80, 80, 80, 255), 6)
    elif kind == "settings":
        import math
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


# Badge colours of the groups of labelled pictures.
GROUPS = {
    "Actions": (70, 110, 200, 255), "Window": (60, 160, 90, 255), "Play": (230, 140, 40, 255),
    "Record": (200, 50, 50, 255), "Duration": (90, 90, 90, 255), "Ornaments": (140, 80, 180, 255),
    "Ottava": (60, 130, 150, 255), "Tablature": (150, 110, 60, 255), "Gregorien": (120, 60, 40, 255),
    "NoteLook": (40, 140, 140, 255), "Struct": (110, 80, 50, 255), "Objects": (100, 100, 130, 255),
}

# Labels where the name's first letters would read badly.
LABELS = {
    "pause": "II", "forward": ">>", "backward": "<<", "loudspeaker": "SND", "viewplay": ">V",
    "selectplay": ">S", "loopplay": ">O", "metronome": "MET", "midonoff": "MID", "micrec": "MIC",
    "midrec": "RM", "kbdrec": "RK", "rec": "REC", "semiup": "+", "semidown": "-", "vmirror": "|",
    "hmirror": "=", "pasteadd": "P+", "pastesettings": "PS", "beamonbeat": "BB", "newstaff": "NS",
    "notesetting": "NS", "repet1": "/", "repet2": "//", "repet4": "4/", "appo": "AP", "accia": "AC",
    "dot": ".", "dbldot": "..", "tuplet": "3", "sharp": "#", "flat": "B", "natural": "N",
    "dblsharp": "X", "dblflat": "BB", "brackets": "()", "upstaff": "US", "downstaff": "DS",
    "upnote": "UN", "downnote": "DN", "leftnote": "LN", "rightnote": "RN", "stemyes": "S+",
    "stemno": "S-", "8va": "8VA", "8vb": "8VB", "15ma": "15M", "15mb": "15B", "pedalon": "PED",
    "pedaloff": "P-", "guitharmo": "GH", "blow": "B+", "draw": "D-", "neumegroup": "NG",
    "neumeungroup": "NU", "stemupdown": "SUD", "stemup": "SU", "stemdown": "SD", "headnormal": "HN",
    "headinvert": "HI", "notesize": "SZ", "commakey": "CK", "barstart": "|:", "barend": ":|",
    "barrepstart": "|:", "barrepend": ":|", "barinvisible": "( )", "bardouble": "||",
    "barbold": "|#", "bardotted": "|.", "barstd": "|", "partstart": "P<", "partend": "P>",
    "dsalfine": "DSF", "dsalcoda": "DSC", "dcalfine": "DCF", "dcalcoda": "DCC", "dacoda": "DAC",
    "freeobject": "OBJ", "diagram": "DIA", "harmonica": "HAR", "accordion": "ACC",
}


def label(folder, name):
    c = Canvas()
    colour = GROUPS.get(folder, (90, 90, 90, 255))
    c.rounded(6, 6, 94, 94, 16, colour)
    text = LABELS.get(name)
    if text is None:
        digits = "".join(ch for ch in name if ch.isdigit())
        text = (name[:3 - len(digits)] + digits) if digits else name[:3]
    c.text(text, WHITE)
    return c


ACTIONS = ["new", "open", "close", "save", "print", "undo", "redo", "cut", "copy", "paste", "pasteadd",
           "color", "notesetting", "swing", "erase", "tie", "beam", "beamonbeat", "semiup", "semidown",
           "velocity", "duration", "pressure", "vmirror", "hmirror", "newstaff", "limit", "fixedpos",
           "pastesettings", "reset"]
NOTES = ["longue", "ronde2", "ronde", "blanche", "noire", "croche", "dcroche", "tcroche", "qcroche"]
DURATION_LABELS = ["repet1", "repet2", "repet4", "appo", "accia", "slur", "beam", "dot", "dbldot", "tuplet",
                   "dblsharp", "sharp", "natural", "flat", "dblflat", "brackets"]
RESTS = ["restx8", "restx4", "restx2", "rest0", "rest1", "rest2", "rest3", "rest4"]
LABELLED = {
    "Window": ["manual", "email", "download", "upload", "jukebox"],
    "Play": ["loudspeaker", "pause", "backward", "forward", "viewplay", "selectplay", "loopplay", "metronome",
             "karaoke", "mixer", "drum", "accompaniment"],
    "Record": ["midonoff", "micrec", "midrec", "kbdrec", "rec"],
    "Actions": ACTIONS,
    "Duration": DURATION_LABELS,
    "Ornaments": ["default", "upstaff", "downstaff", "upnote", "downnote", "leftnote", "rightnote", "stemyes",
                  "stemno"],
    "Ottava": ["8va", "8vb", "15ma", "15mb", "pedalon", "pedaloff", "tempo"],
    "Tablature": ["guitar", "harmonica", "accordion", "guitharmo", "blow", "draw"] +
                 ["harmbend%d" % i for i in range(8)],
    "Gregorien": ["neume%d" % i for i in range(1, 8)] + ["neumegroup", "neumeungroup"],
    "NoteLook": ["headstd", "headcreux", "headtriangle", "headdiamond", "headx", "headrondcroix",
                 "headdemirondcroix", "headplus", "headsquare", "headfrite", "headdemisquare", "headcarrerond",
                 "headdiamondrond", "headsablier", "headovalecoupe", "headdiamondcreux", "headtrefle",
                 "headinvisible", "stemupdown", "stemdown", "stemup", "headnormal", "headinvert", "color",
                 "notesize"],
    "Struct": ["clef", "key", "time", "commakey", "barstart", "barend", "barrepstart", "barrepend",
               "barinvisible", "bardouble", "barbold", "bardotted", "barstd", "partstart", "partend", "fine",
               "coda", "dacoda", "segno", "ds", "dsalfine", "dsalcoda", "dc", "dcalfine", "dcalcoda"],
    "Objects": ["text", "diagram", "graph", "line", "fx", "freeobject"],
}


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
    for folder, names in LABELLED.items():
        for name in names:
            out.append(("%s/%s" % (folder, name), lambda f=folder, n=name: label(f, n)))
    return out


def main(folder):
    for path, make in pictures():
        make().save(folder, path.replace("/", os.sep))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "DockIcon")
