#!/usr/bin/env python3
"""Prints the script windows' colour icons ('cicn') in the resource text form: the editor's tool
buttons 800 to 816 (16 x 16), the bottom strip's buttons 820 to 824 (16 x 14) and the gutter's
mark of the marked line 842 (16 x 10, drawn in its left 10 pixels). The shapes are
drawn antialiased, blended onto the buttons' face grey where partly covered, and masked where
uncovered. With "--png FOLDER" it also writes each icon as <id>.png for viewing.

Run once by hand; its output stands in Tessaro.rsrc.txt."""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "FXs"))
from make_icons import png  # noqa: E402  the shared PNG writer
from make_fx_icons import cicn_header, print_cicn  # noqa: E402  the shared colour-icon records


# Shapes: each is a test (x, y) -> inside, in icon pixels (centres at .5).
def seg(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy or 1)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2.0
    return inside


def poly(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def box(l, t, r, b):
    return lambda x, y: l <= x <= r and t <= y <= b


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= w / 2.0


def frame(l, t, r, b, w=1.0):
    return lambda x, y: box(l, t, r, b)(x, y) and not box(l + w, t + w, r - w, b - w)(x, y)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


GREEN, DARK_GREEN = (40, 160, 60), (20, 100, 35)
RED, DARK_RED = (215, 40, 35), (140, 20, 20)
BLUE, DARK_BLUE = (50, 110, 210), (25, 60, 140)
INK, GREY, LIGHT = (45, 45, 50), (130, 130, 135), (235, 235, 230)
PAPER, BROWN, TAN = (250, 250, 245), (140, 95, 45), (205, 160, 95)
GOLD = (215, 170, 40)


def render(w, h, layers):
    """Each layer is (shape, colour); later layers cover earlier ones. 4 x 4 samples a pixel."""
    out = []
    for py in range(h):
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    x, y = px + (sx + 0.5) / 4, py + (sy + 0.5) / 4
                    colour = None
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    if colour is not None:
                        for i in range(3):
                            acc[i] += colour[i]
                        acc[3] += 1
            a = acc[3] / 16.0
            if acc[3] == 0:
                out.append((0, 0, 0, 0))
            else:
                out.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(a * 255)),))
    return out


def play(l, t, r, b):
    return poly([(l, t), (r, (t + b) / 2.0), (l, b)])


def lens(cx, cy):
    return [(disc(cx, cy, 4.2), LIGHT), (ring(cx, cy, 3.6, 1.6), INK), (seg(cx + 2.8, cy + 2.8, cx + 6.5, cy + 6.5, 2.4), INK)]


def text_lines(l, r, ys):
    return [(box(l, y, r, y + 1), GREY) for y in ys]


def page(l, t, r, b):
    fold = 4
    body = poly([(l, t), (r - fold, t), (r, t + fold), (r, b), (l, b)])
    return [(body, INK), (poly([(l + 1, t + 1), (r - fold - 0.5, t + 1), (r - 1, t + fold + 0.5), (r - 1, b - 1), (l + 1, b - 1)]), PAPER),
            (poly([(r - fold, t), (r, t + fold), (r - fold, t + fold)]), GREY)]


def parcel(l, t, r, b):
    return [(box(l, t, r, b), BROWN), (box(l + 1, t + 1, r - 1, b - 1), TAN),
            (box((l + r) / 2.0 - 1, t, (l + r) / 2.0 + 1, b), BROWN), (box(l, t + 3, r, t + 4), BROWN)]


def padlock(closed):
    shackle = ring(8, 6.5 if closed else 4.8, 3.2, 1.8)
    cut = box(0, 6.5, 16, 16) if closed else box(0, 5, 8, 16)
    return [(minus(shackle, cut), GREY), (box(3, 7, 13, 15), DARK_RED if closed else INK),
            (box(4, 8, 12, 14), GOLD), (disc(8, 10.5, 1.2), INK), (box(7.5, 10.5, 8.5, 13), INK)]


def tool_icons():
    icons = {}
    icons[800] = [(play(3.5, 2, 13.5, 14), DARK_GREEN), (play(4.8, 4, 11.2, 12), GREEN)]
    # Step mode: the arrow points at the next line to run.
    icons[801] = text_lines(8, 15, (2, 7, 12)) + [(box(1, 6.5, 5, 8.5), BLUE), (poly([(5, 4.5), (8, 7.5), (5, 10.5)]), BLUE),
                                                 (box(8, 6.5, 15, 8.5), DARK_BLUE)]
    # Debug without stepping: the run arrow past a breakpoint.
    icons[802] = [(play(5, 2, 15, 14), DARK_GREEN), (play(6.3, 4, 12.7, 12), GREEN), (disc(3.5, 11.5, 3), DARK_RED),
                  (disc(3.5, 11.5, 2), RED)]
    icons[803] = [(box(3, 3, 13, 13), DARK_RED), (box(4, 4, 12, 12), RED)]
    icons[804] = [(disc(8, 8, 5.5), DARK_RED), (disc(8, 8, 4.5), RED), (seg(3, 3, 13, 13, 2.2), INK),
                  (seg(13, 3, 3, 13, 2.2), INK)]
    icons[805] = lens(6, 6)
    icons[806] = lens(5.5, 5.5) + [(box(9.5, 11, 12.5, 13), BLUE), (poly([(12, 9), (15.5, 12), (12, 15)]), BLUE)]
    # Replace: a found word, an arrow, the new word.
    icons[807] = [(box(1, 2, 9, 5), GREY), (seg(5, 6, 5, 10.5, 2), BLUE), (poly([(2, 9.5), (8, 9.5), (5, 13)]), BLUE),
                  (box(7, 12, 15, 15), DARK_BLUE)]
    # Balance: a pair of brackets around a block.
    icons[808] = [(minus(ring(7.5, 8, 6, 1.8), box(4.5, 0, 16, 16)), DARK_BLUE),
                  (minus(ring(8.5, 8, 6, 1.8), box(0, 0, 11.5, 16)), DARK_BLUE), (box(6, 5, 10, 6), GREY),
                  (box(6, 8, 10, 9), GREY), (box(6, 11, 10, 12), GREY)]
    icons[809] = [(box(4, 1, 12, 7), INK), (box(5, 2, 11, 7), PAPER), (box(1, 6, 15, 12), INK), (box(2, 7, 14, 11), GREY),
                  (box(4, 10, 12, 15), INK), (box(5, 10, 11, 14), PAPER), (box(12, 8, 13, 9), GREEN)]
    icons[810] = [(box(1.5, 1.5, 14.5, 14.5), DARK_BLUE), (box(4, 1.5, 12, 6), LIGHT), (box(9.5, 2.5, 11, 5), DARK_BLUE),
                  (box(3.5, 8.5, 12.5, 14.5), PAPER), (box(5, 10, 11, 11), GREY), (box(5, 12, 11, 13), GREY)]
    icons[811] = [(box(2, 3, 14, 4.5), INK), (box(6, 1.5, 10, 3), INK), (poly([(3.5, 5), (12.5, 5), (11.5, 15), (4.5, 15)]), INK),
                  (poly([(4.7, 6), (11.3, 6), (10.6, 14), (5.4, 14)]), LIGHT), (box(6.5, 7, 7.3, 13), GREY),
                  (box(8.7, 7, 9.5, 13), GREY)]
    # The interface composer: a dialog with a button being placed.
    icons[812] = [(box(1, 2, 15, 14), INK), (box(2, 3, 14, 5), BLUE), (box(2, 6, 14, 13), PAPER), (box(8, 9.5, 13, 12), GREY),
                  (box(8.5, 10, 12.5, 11.5), LIGHT), (box(3, 7, 7, 8), GREY)]
    icons[813] = parcel(1.5, 7.5, 14.5, 15) + [(seg(8, 0.5, 8, 4, 2.2), DARK_GREEN), (poly([(4.5, 3.5), (11.5, 3.5), (8, 7.5)]), DARK_GREEN)]
    icons[814] = parcel(1, 6, 11, 15) + [(seg(8, 8, 13.5, 2.5, 2), BLUE), (poly([(10, 1), (15.5, 1), (15.5, 6.5)]), BLUE)]
    icons[815] = padlock(False)
    icons[816] = padlock(True)
    return icons


def strip_icons():
    icons = {}
    # Dialog files: a dialog window.
    icons[820] = [(box(1, 1, 15, 13), INK), (box(2, 2, 14, 4), BLUE), (box(2, 5, 14, 12), PAPER), (box(9, 9, 13, 11), GREY)]
    # Included files: a page with a link mark.
    icons[821] = page(2, 0, 12, 13) + [(ring(12, 9.5, 2.3, 1.3), BLUE), (box(8, 9, 11, 10), BLUE)]
    # Function list: entries with bullets.
    icons[822] = [(disc(3, 3, 1.5), DARK_BLUE), (box(6, 2.5, 15, 3.5), INK), (disc(3, 7, 1.5), DARK_BLUE),
                  (box(6, 6.5, 13, 7.5), INK), (disc(3, 11, 1.5), DARK_BLUE), (box(6, 10.5, 14, 11.5), INK)]
    # Window menu: a menu opening downwards.
    icons[823] = [(frame(1, 1, 15, 13), INK), (poly([(4, 5), (12, 5), (8, 10)]), INK)]
    # History: a clock face.
    icons[824] = [(disc(8, 7, 6), INK), (disc(8, 7, 5), PAPER), (box(7.5, 3, 8.5, 7.5), INK), (seg(8, 7, 11, 9, 1.2), INK)]
    return icons


FACE = (226, 226, 226)  # the tool buttons' face, RGB 58000 a component


def indexed(w, h, rgba):
    """Colour indexes (0 = masked), the colour table and the mask rows of an RGBA picture."""
    colours, index, mask = [FACE], [], []
    for px in rgba:
        a = px[3] / 255.0
        if a < 0.3:
            index.append(0)
            mask.append(0)
            continue
        c = tuple(int(round(px[i] * a + FACE[i] * (1 - a))) for i in range(3))
        if c not in colours:
            colours.append(c)
        index.append(colours.index(c))
        mask.append(1)
    return index, colours, mask


def encode(w, h, rgba):
    index, colours, mask = indexed(w, h, rgba)
    b = cicn_header(w, h)
    be16 = lambda v: b.extend((v & 0xFFFF).to_bytes(2, "big"))
    be32 = lambda v: b.extend((v & 0xFFFFFFFF).to_bytes(4, "big"))

    def bits(test):
        for y in range(h):
            for x0 in range(0, w, 8):
                v = 0
                for x in range(x0, x0 + 8):
                    v = v << 1 | (1 if test(y * w + x) else 0)
                b.append(v)
    bits(lambda i: mask[i])
    bits(lambda i: mask[i] and sum(colours[index[i]]) < 3 * 128)  # the one-bit form: dark pixels
    be32(0); be16(0); be16(len(colours) - 1)
    for i, (r, g, bl) in enumerate(colours):
        be16(i); be16(r * 257); be16(g * 257); be16(bl * 257)
    b.extend(bytes(index))
    return b


NAMES = {800: "run", 801: "debug, step mode on", 802: "debug, step mode off", 803: "stop stepping",
         804: "delete all breakpoints", 805: "search", 806: "search next", 807: "replace next", 808: "balance",
         809: "print", 810: "save", 811: "delete the script file", 812: "interface composer",
         813: "save as a project archive", 814: "export a project archive", 815: "set the password",
         816: "protected script", 820: "dialog files", 821: "included files", 822: "function list",
         823: "window menu", 824: "history list", 842: "marked line"}


def gutter_icons():
    # The marked line: an arrow pointing at it.
    return {842: [(poly([(0.5, 2.5), (4.5, 2.5), (4.5, 0.5), (9, 5), (4.5, 9.5), (4.5, 7.5), (0.5, 7.5)]), DARK_BLUE),
                  (poly([(1.5, 3.5), (5.5, 3.5), (5.5, 2.6), (7.6, 5), (5.5, 7.4), (5.5, 6.5), (1.5, 6.5)]), BLUE)]}


def main():
    folder = sys.argv[sys.argv.index("--png") + 1] if "--png" in sys.argv else None
    if folder:
        os.makedirs(folder, exist_ok=True)
    for (w, h), icons in (((16, 16), tool_icons()), ((16, 14), strip_icons()), ((16, 10), gutter_icons())):
        for n, layers in sorted(icons.items()):
            rgba = render(w, h, layers)
            if folder:
                with open(os.path.join(folder, "%d.png" % n), "wb") as f:
                    f.write(png(w, h, rgba))
            print("# Script window icon: %s." % NAMES[n])
            print_cicn(n, encode(w, h, rgba))


if __name__ == "__main__":
    main()
