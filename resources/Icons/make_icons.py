#!/usr/bin/env python3
"""Draws the installed picture sets into a folder: "Common" (the down arrow 120, the marks
page's origin and stem icons, the chord
grid editor's button icons, the edit icons 115, 117 and 121 beside the bands of page
systems, the dialogs' help button 8100, the sample recording's record and stop buttons 626 and 139, and the help search's row icons 861 to 864 and 1847, the navigation buttons 324, 325 and 824, the split window's corner box 380 and 381, the file browser's marks 82, 92 and 93, the instrument dialog's sound row marks 388 and 389, the band rows' play and mute marks 502 and 501, the mixing console's instrument button 505 and view buttons 700 and 701, the staff header's buttons 500, 503, 504, 506 to 510 and 512 (beside 501, 502 and 505), the page setup's shown and hidden staff marks 94 and 122, the text style button's icon 305, the text editor's buttons 264 to 266, 271, 811, 859, 337, 338, 392 and 393, the page view's edit marks, the velocity layers editor's handles 6101 and 6102, the icon
editor's buttons 11000 to 11004, the note aspect palette's pictures 330 to 332 and 339, the bar-line palette's dashed bar 313, the clef palette's range 193 and the edit palette's buttons 169 to 177 and 179, the duration palette's grace notes 249 and 251 and repetition marks 255 and 274, the rest palette's long rests 256, 257 and 394, the objects palette's buttons 188 to 192 and 197 to 199, the tablature palette's kinds 1117 to 1119 and breath directions 910 and 911, the palette launcher's pictures 6000 to 6033, the mixing console's family icons 3000 to 3009 and its
general-volume fill 3100 and legend toggle 383, the swing dialog's pictures 307 to 312, the solo staves dialog's buttons 630 to 634, the neck editor's mouse modes 624 and 625, the search window's type pictures 9000 to 9012, rating stars 9100 to 9104 and melody tool bar icons 8801 and 8828 to 8846, the video-tutorials window's buttons, grounds and row marks 1100 to 1116, its triangles 357 and 358 and flags 400 to 408, the online library's picture placeholder 2000) and the button background set "Relief" (faces 129 to 132, at display scales 1 and
2)."""
import math
import os
import struct
import sys
import zlib


def png(w, h, pixels):
    raw = b"".join(b"\0" + bytes(c for px in pixels[y * w:(y + 1) * w] for c in px) for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def save(folder, name, w, h, fn):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(png(w, h, [fn(x, y) for y in range(h) for x in range(w)]))


CLEAR = (0, 0, 0, 0)
INK = (40, 40, 40, 255)


def arrow(x, y):
    # A filled triangle pointing down, 8 x 11.
    half = (10 - y) * 4 / 10.0
    return INK if y >= 3 and abs(x + 0.5 - 4) <= half else CLEAR


def face(top, bottom, border, scale):
    def fn(x, y):
        s = 24 * scale
        if x < scale or y < scale or x >= s - scale or y >= s - scale:
            return border + (255,)
        t = y / (s - 1.0)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
    return fn


def glyph(kind, on):
    colour = (30, 90, 200, 255) if on else (120, 120, 120, 255)

    def fn(x, y):
        if kind == 0:  # grid
            hit = x in (4, 11, 18) or y in (4, 11, 18)
        elif kind == 1:  # bars
            hit = 4 <= y <= 19 and x in (5, 6, 11, 12, 17, 18)
        elif kind == 2:  # dot
            hit = (x - 11.5) ** 2 + (y - 11.5) ** 2 <= 36
        else:  # cross
            hit = abs(x - y) <= 1 or abs(x + y - 23) <= 1
        return colour if hit and 3 <= x <= 20 and 3 <= y <= 20 else CLEAR
    return fn


def band_icon(kind):
    # 12 x 12 edit icons: 115 a chord grid (boxes), 117 a matrix (dots), 121 a ruler (ticks).
    def fn(x, y):
        frame = x in (0, 11) or y in (0, 11)
        if kind == 115:
            hit = frame or x in (4, 7)
        elif kind == 117:
            hit = frame or (x % 3 == 2 and y % 3 == 2)
        else:
            hit = frame or (y >= 6 and x % 2 == 0) or (y >= 3 and x in (2, 6, 10))
        return INK if hit else CLEAR
    return fn


QUESTION = ["  ###  ",
            " #   # ",
            "     # ",
            "    #  ",
            "   #   ",
            "   #   ",
            "       ",
            "   #   "]


def help_button(x, y):
    # A round button, 21 x 21, with a question mark.
    d = ((x - 10) ** 2 + (y - 10) ** 2) ** 0.5
    if d > 10.2:
        return CLEAR
    if d > 9.2:
        return (110, 110, 110, 255)
    qx, qy = x - 7, y - 6
    if 0 <= qy < len(QUESTION) and 0 <= qx < 7 and QUESTION[qy][qx] == "#":
        return (30, 70, 170, 255)
    shade = int(250 - (y / 20.0) * 30)
    return (shade, shade, shade, 255)


def row_icon(kind):
    # 16 x 16 icons of the help search rows: 861 a dialog item, 862 a menu item, 863 a tutorial,
    # 864 a keyboard shortcut, 1847 a sound.
    def fn(x, y):
        if kind == 861:
            hit = x in (1, 14) and 2 <= y <= 13 or y in (2, 13) and 1 <= x <= 14 or (y == 5 and 3 <= x <= 12)
        elif kind == 862:
            hit = y in (2, 6, 10) and 2 <= x <= 13 or (y == 14 and 2 <= x <= 8)
        elif kind == 863:
            hit = 4 <= x <= 12 and abs(y - 8) <= (x - 4) * 0.6
        elif kind == 864:
            hit = (x in (1, 14) or y in (4, 12)) and 1 <= x <= 14 and 4 <= y <= 12 or (y == 8 and 5 <= x <= 10)
        else:
            hit = (3 <= x <= 6 and 6 <= y <= 10) or (7 <= x <= 9 and abs(y - 8) <= x - 5) or (x == 12 and 4 <= y <= 12)
        return INK if hit else CLEAR
    return fn


def sound_row_icon(kind):
    # 12 x 12 marks of the instrument dialog's sound rows: 388 a large sound set (three stacked
    # layers), 389 an information mark (a blue disc with a white "i").
    def fn(x, y):
        if kind == 388:
            return (120, 70, 20, 255) if y in (2, 3, 6, 7, 10, 11) and 1 + (y // 4) <= x <= 10 - (y // 4) else CLEAR
        if (x - 5.5) ** 2 + (y - 5.5) ** 2 > 30:
            return CLEAR
        white = (x in (5, 6) and (y in (2, 3) or 5 <= y <= 9))
        return (255, 255, 255, 255) if white else (40, 110, 200, 255)
    return fn


def band_row_icon(kind):
    # 12 x 12 marks of a band's row buttons: 502 the row plays (a green disc), 501 it is muted
    # (a grey ring crossed out).
    def fn(x, y):
        d = (x - 5.5) ** 2 + (y - 5.5) ** 2
        if kind == 502:
            return (40, 160, 60, 255) if d <= 16 else CLEAR
        ring = 9 <= d <= 20
        cross = abs(x - y) <= 0.5 and 2 <= x <= 9
        return (110, 110, 110, 255) if ring or cross else CLEAR
    return fn


def header_button_icon(kind):
    # 12 x 12 buttons of a staff's header column: 512 the staff's name (a staff), 507 the name
    # of a grouped staff (two staves in a bracket), 500 the staff menu (a triangle pointing
    # down), 503 the staff's curve (a wave), 504 the velocities shown (bars of several
    # heights), 510 the played timing shown (a clock), 506 the tablature (a fretboard), 508
    # the staff's rules (a ticked list), 509 the staff's instrument (a keyboard).
    blue, orange, grey = (40, 90, 180, 255), (220, 120, 30, 255), (150, 150, 150, 255)

    def fn(x, y):
        if kind == 512:
            head = abs(y - 5) + abs(x - 5.5) * 0.6 <= 1.4
            return INK if head or (y in (2, 4, 6, 8, 10) and 1 <= x <= 10) else CLEAR
        if kind == 507:
            bracket = (x == 2 and 1 <= y <= 10) or (x == 3 and y in (1, 10))
            lines = y in (2, 4, 7, 9) and 5 <= x <= 10
            return INK if bracket or lines else CLEAR
        if kind == 500:
            return INK if 4 <= y <= 7 and abs(x - 5.5) <= 7.5 - y else CLEAR
        if kind == 503:
            wave = abs(y - (5.5 - 3.0 * math.sin((x - 1) * math.pi / 4.5))) <= 0.8
            return blue if 1 <= x <= 10 and wave else CLEAR
        if kind == 504:
            tops = {2: 7, 3: 7, 5: 3, 6: 3, 8: 5, 9: 5}
            return orange if x in tops and tops[x] <= y <= 9 else (INK if y == 10 and 1 <= x <= 10 else CLEAR)
        if kind == 510:
            d = (x - 5.5) ** 2 + (y - 5.5) ** 2
            hands = (x in (5, 6) and 2 <= y <= 6) or (y in (5, 6) and 5 <= x <= 8)
            return INK if 16 <= d <= 24 or (d < 16 and hands) else CLEAR
        if kind == 506:
            if x in (1, 2) and 2 <= y <= 9:
                return INK
            if x in (5, 9) and 2 <= y <= 9:
                return INK
            if x in (6, 7) and 4 <= y <= 6:
                return blue
            return grey if y in (2, 4, 7, 9) and 1 <= x <= 10 else CLEAR
        if kind == 508:
            row = (y - 1) // 3
            if y > 9 or (y - 1) % 3 == 2:
                return CLEAR
            box = 1 <= x <= 3
            tick = x == 2 and (y - 1) % 3 == 1
            line = 5 <= x <= 10 and (y - 1) % 3 == 1
            if box:
                return blue if tick or row == 1 else INK
            return INK if line else CLEAR
        # 509: three white keys in a frame, two black keys between them.
        row = KEYBOARD[y] if 2 <= y <= 9 else ""
        return {"#": INK, ".": (255, 255, 255, 255)}.get(row[x] if row else " ", CLEAR)
    return fn


KEYBOARD = {2: " ########## ", 3: " #..##.##.# ", 4: " #..##.##.# ", 5: " #..##.##.# ",
            6: " #..##.##.# ", 7: " #..#..#..# ", 8: " #..#..#..# ", 9: " ########## "}


def mixer_icon(kind):
    # The mixing console's buttons: 505 a strip's instrument button (12 x 12, an eighth
    # note), 700 the strip view (20 x 20, three faders), 701 the stage view (20 x 20, circles
    # on a floor).
    def fn(x, y):
        if kind == 505:
            head = (x - 4) ** 2 / 6.0 + (y - 8.5) ** 2 / 3.0 <= 1
            stem = x == 6 and 2 <= y <= 8
            flag = 7 <= x <= 9 and y == 2 + (x - 6) and y <= 5
            return INK if head or stem or flag else CLEAR
        if kind == 700:
            track = x in (4, 10, 16) and 2 <= y <= 17
            knob = (x in (3, 4, 5) and 11 <= y <= 13) or (x in (9, 10, 11) and 5 <= y <= 7) or (x in (15, 16, 17) and 9 <= y <= 11)
            return INK if track or knob else CLEAR
        floor = y in (4, 17) and 2 <= x <= 17 or x in (2, 17) and 4 <= y <= 17
        dots = any((x - cx) ** 2 + (y - cy) ** 2 <= r for cx, cy, r in ((6, 9, 4), (13, 8, 5), (10, 14, 3)))
        return (40, 120, 200, 255) if dots else (INK if floor else CLEAR)
    return fn


def staff_shown_icon(kind):
    # 13 x 10 marks of the page setup's staff rows: 94 shown (an open eye), 122 hidden (a
    # closed one).
    def fn(x, y):
        if kind == 94:
            lid = abs((y - 4.5) / 4.5) <= 1 - ((x - 6) / 6.5) ** 2 and abs((y - 4.5) / 4.5) >= 0.55 - ((x - 6) / 6.5) ** 2
            pupil = (x - 6) ** 2 + (y - 4.5) ** 2 <= 3.2
            return INK if lid or pupil else CLEAR
        shut = y == 5 and 1 <= x <= 11 or (y == 6 and x in (3, 6, 9))
        return (130, 130, 130, 255) if shut else CLEAR
    return fn


def text_style_icon(x, y):
    # 16 x 16 icon of the text style buttons: a capital A over a coloured underline.
    if y >= 13 and 2 <= x <= 13:
        return (200, 40, 40, 255)
    if 2 <= y <= 11:
        half = (y - 2) * 0.5
        left, right = 7.5 - half, 7.5 + half
        stroke = abs(x - left) <= 0.9 or abs(x - right) <= 0.9
        bar = y == 8 and left <= x <= right
        if stroke or bar:
            return INK
    return CLEAR


def strip_icon(kind):
    # 16 x 16 icons of the score window's navigation buttons: 324 the zoom (a lens), 325 the
    # view (a page), 824 the marked positions (a flag).
    def fn(x, y):
        if kind == 324:
            d = ((x - 6) ** 2 + (y - 6) ** 2) ** 0.5
            hit = 3.5 <= d <= 5 or (9 <= x <= 13 and abs((x - 9) - (y - 9)) <= 1 and y >= 9)
        elif kind == 325:
            hit = (x in (3, 12) and 1 <= y <= 14) or (y in (1, 14) and 3 <= x <= 12) or (y in (5, 8, 11) and 5 <= x <= 10)
        else:
            hit = (x == 4 and 1 <= y <= 14) or (5 <= x <= 12 and 2 <= y <= 7 and x - 5 <= 7 - abs(y - 4.5) * 1.4)
        return INK if hit else CLEAR
    return fn


def split_icon(kind):
    # 12 x 12 icons of the split score window's corner box: 381 two panes one above the other,
    # 380 (the panes split the other way) two panes side by side.
    def fn(x, y):
        frame = (x in (1, 10) and 1 <= y <= 10) or (y in (1, 10) and 1 <= x <= 10)
        divider = (y in (5, 6) and 1 <= x <= 10) if kind == 381 else (x in (5, 6) and 1 <= y <= 10)
        return INK if frame or divider else CLEAR
    return fn


def list_icon(kind):
    # The object list: 350 and 351 the ascending and descending sort marks (8 x 8), 900 the
    # mark of a row with a problem (12 x 12, a red triangle with an exclamation mark).
    def fn(x, y):
        if kind == 350:
            return INK if 1 + y >= abs(2 * x - 7) and y <= 5 else CLEAR
        if kind == 351:
            return INK if 6 - y >= abs(2 * x - 7) and y >= 1 else CLEAR
        if x in (5, 6) and (3 <= y <= 7 or y == 9):
            return (255, 255, 255, 255)
        return (200, 0, 0, 255) if 2 * (y + 1) >= abs(2 * x - 11) * 2 - 1 and y <= 10 else CLEAR
    return fn


def handle_icon(size, colour, shape):
    # The page view's edit marks: a small square, diamond or triangle with a dark border.
    edge = (30, 30, 30, 255)
    c = (size - 1) / 2.0

    def fn(x, y):
        if shape == "diamond":
            d = abs(x - c) + abs(y - c)
            return edge if c - 1 < d <= c else colour if d <= c - 1 else CLEAR
        if shape == "triangle":
            half = y / 2.0
            if abs(x - c) > half + 0.5:
                return CLEAR
            return edge if y == size - 1 or abs(x - c) > half - 0.5 else colour
        return edge if x in (0, size - 1) or y in (0, size - 1) else colour
    return fn


# Page margins 319, indent 320, header 321, footer 322, title texts 323, staff metrics 85, 96,
# 124 to 127, bar handles 86 and 87, system edges 336, bar markers 83, 95, 97, 387, 390, 391, 844.
HANDLES = {
    319: (7, (220, 20, 20, 255), "square"), 320: (7, (200, 0, 200, 255), "square"),
    321: (7, (20, 170, 20, 255), "square"), 322: (7, (20, 60, 220, 255), "square"),
    323: (7, (230, 200, 0, 255), "square"), 85: (8, (90, 90, 200, 255), "diamond"),
    96: (8, (30, 110, 230, 255), "diamond"), 124: (8, (240, 130, 20, 255), "diamond"),
    125: (8, (150, 60, 200, 255), "diamond"), 126: (8, (20, 160, 160, 255), "diamond"),
    127: (8, (120, 120, 40, 255), "diamond"), 86: (8, (110, 110, 110, 255), "square"),
    87: (8, (160, 160, 160, 255), "triangle"), 336: (8, (30, 60, 220, 255), "diamond"),
    83: (10, (200, 120, 40, 255), "square"), 95: (10, (40, 140, 40, 255), "triangle"),
    97: (10, (20, 170, 20, 255), "triangle"), 387: (10, (200, 40, 40, 255), "triangle"),
    390: (8, (20, 120, 200, 255), "triangle"), 391: (8, (120, 60, 160, 255), "square"),
    844: (10, (230, 170, 0, 255), "diamond"),
    # The velocity layers editor's fixed and movable handles.
    6101: (9, (150, 150, 150, 255), "square"), 6102: (9, (255, 255, 255, 255), "diamond"),
}


def editor_icon(kind):
    # 32 x 32 buttons of the icon editor: 11000 fill, 11001 mirror, 11002 flip, 11003 scroll
    # (arrows on four sides), 11004 import (a picture frame).
    face = (235, 235, 235, 255)

    def fn(x, y):
        if x in (0, 31) or y in (0, 31):
            return INK
        if kind == 11000:
            hit = 8 <= x <= 23 and 10 <= y <= 25 and (x in (8, 23) or y == 25 or y == 10) or (11 <= y <= 12 and 9 <= x <= 22)
        elif kind == 11001:
            hit = (y == 16 and 6 <= x <= 25) or (abs(y - 16) <= 6 - x + 6 and 6 <= x <= 11) or (abs(y - 16) <= x - 20 and 20 <= x <= 25) or (x == 16 and 5 <= y <= 27)
        elif kind == 11002:
            hit = (x == 16 and 6 <= y <= 25) or (abs(x - 16) <= 6 - y + 6 and 6 <= y <= 11) or (abs(x - 16) <= y - 20 and 20 <= y <= 25) or (y == 16 and 5 <= x <= 27)
        elif kind == 11003:
            hit = (abs(x - 16) <= 5 - y + 3 and 3 <= y <= 8) or (abs(x - 16) <= y - 23 and 23 <= y <= 28) or \
                  (abs(y - 16) <= 5 - x + 3 and 3 <= x <= 8) or (abs(y - 16) <= x - 23 and 23 <= x <= 28)
        else:
            hit = (6 <= x <= 25 and y in (8, 23)) or (x in (6, 25) and 8 <= y <= 23) or (abs(x - 13) <= y - 14 and y <= 22) or ((x - 20) ** 2 + (y - 13) ** 2 <= 4)
        return INK if hit else face
    return fn


# The marks page's origin icons (a head and where the mark sits: 262 on it, 258 left, 259
# right, 260 above, 261 below, 263 at the stem's end, 272 unplaced) and stem icons (269 with
# the stem, 270 without).
ORIGINS = {262: (10, 10), 258: (3, 10), 259: (17, 10), 260: (10, 3), 261: (10, 17), 263: (15, 2), 272: None}


def mark_icon(kind):
    red = (200, 30, 30, 255)

    def fn(x, y):
        head = (x - 10) ** 2 / 16.0 + (y - 11) ** 2 / 9.0 <= 1.0
        if kind in ORIGINS:
            spot = ORIGINS[kind]
            if spot is not None and (x - spot[0]) ** 2 + (y - spot[1]) ** 2 <= 3:
                return red
            if spot is None and abs(x - y) <= 1 and 2 <= x <= 18:
                return red
            return INK if head else CLEAR
        if kind == 269 and x == 14 and 1 <= y <= 10:
            return INK
        return INK if head else CLEAR
    return fn


# The note aspect palette's pictures, 36 x 41 like its buttons: head shapes 24 (330, a cross
# of two diagonals), 25 (331, the lower half of a head) and 23 (332, an open square), and the
# head on the other side of its stem (339).
def aspect_icon(kind):
    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        if kind == 330:
            inside = 12 <= px <= 24 and 12 <= py <= 24
            return INK if inside and (abs((px - 12) - (py - 12)) <= 1.2 or abs((px - 12) + (py - 12) - 12) <= 1.2) else CLEAR
        if kind == 331:
            head = (px - 18) ** 2 / 49.0 + (py - 18) ** 2 / 25.0 <= 1.0
            return INK if head and py >= 18 else CLEAR
        if kind == 332:
            inside = 12 <= px <= 24 and 12 <= py <= 24
            edge = px <= 14 or px >= 22 or py <= 14 or py >= 22
            return INK if inside and edge else CLEAR
        # 339: the stem at x 15, the head to its right.
        if 15 <= px <= 16.5 and 5 <= py <= 26:
            return INK
        head = (px - 22) ** 2 / 36.0 + (py - 27) ** 2 / 16.0 <= 1.0
        return INK if head else CLEAR
    return fn


def palette_icon(kind):
    # 313: the bar-line palette's dashed bar line; 193: the clef palette's range, a bar with
    # an end tick at each side (36 x 41, as the palettes' cells).
    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        if kind == 313:
            return INK if 17 <= px <= 19 and 8 <= py <= 34 and int(py - 8) % 5 < 3 else CLEAR
        bar = 9 <= px <= 27 and 19.5 <= py <= 21
        ticks = (9 <= px <= 10.5 or 25.5 <= px <= 27) and 14 <= py <= 27
        return INK if bar or ticks else CLEAR
    return fn


# The edit palette's buttons, 36 x 41 (and twice that for display scale 2): 169 pen, 170 lasso,
# 171 eraser, 172 inject, 173 hammer, 174 loupe (its lower part left for the zoom figure),
# 175 manual, 176 download, 177 upload and 179 e-mail.
def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def edit_icon(kind, scale):
    blue, red, steel, wood = (40, 90, 180, 255), (190, 50, 50, 255), (110, 115, 125, 255), (150, 100, 50, 255)

    def fn(x, y):
        px, py = (x + 0.5) / scale, (y + 0.5) / scale
        if kind == 169:  # a pen leaning right, its nib at the bottom left
            if seg_dist(px, py, 11, 30, 13, 28) <= 1.2:
                return INK
            return blue if seg_dist(px, py, 13, 28, 26, 9) <= 2.6 else CLEAR
        if kind == 170:  # a dashed loop with its rope
            d = ((px - 19) ** 2 / 81.0 + (py - 15) ** 2 / 36.0) ** 0.5
            a = math.atan2(py - 15, px - 19)
            if abs(d - 1.0) <= 0.16 and int((a + math.pi) * 6) % 2 == 0:
                return INK
            return INK if seg_dist(px, py, 12, 20, 10, 30) <= 0.9 else CLEAR
        if kind == 171:  # an eraser block, tilted
            u, v = (px - 18) * 0.8 + (py - 18) * 0.6, -(px - 18) * 0.6 + (py - 18) * 0.8
            if abs(u) <= 9 and abs(v) <= 4.5:
                if abs(u) >= 8 or abs(v) >= 3.6:
                    return INK
                return red if u < 0 else (235, 235, 235, 255)
            return CLEAR
        if kind == 172:  # a syringe: barrel, plunger and needle
            u, v = (px - 18) * 0.707 + (py - 18) * 0.707, -(px - 18) * 0.707 + (py - 18) * 0.707
            if -6 <= u <= 6 and abs(v) <= 3:
                return INK if abs(v) >= 2.2 or abs(u) >= 5.4 else (170, 210, 240, 255)
            if -11 <= u < -6 and abs(v) <= 0.8 or -12 <= u <= -11 and abs(v) <= 3:
                return INK
            return steel if 6 < u <= 13 and abs(v) <= 0.6 else CLEAR
        if kind == 173:  # a hammer: its head and handle
            if 9 <= px <= 25 and 8 <= py <= 13:
                return steel if 10 <= px <= 24 and 9 <= py <= 12 else INK
            return wood if 15.5 <= px <= 18.5 and 13 < py <= 31 else CLEAR
        if kind == 174:  # a loupe in the upper part
            d = ((px - 16) ** 2 + (py - 13) ** 2) ** 0.5
            if 5.2 <= d <= 7:
                return INK
            if d < 5.2:
                return (225, 235, 250, 255)
            return INK if seg_dist(px, py, 21, 18, 26, 23) <= 1.6 else CLEAR
        if kind == 175:  # an open book
            if 8 <= px <= 28 and 12 <= py <= 28:
                if abs(px - 18) <= 0.6 or py >= 27.2 or px <= 8.8 or px >= 27.2:
                    return INK
                if py >= 15 and py <= 25 and int(py) % 3 == 0 and (10 <= px <= 16 or 20 <= px <= 26):
                    return (120, 120, 120, 255)
                return (250, 250, 245, 255)
            return CLEAR
        if kind in (176, 177):  # an arrow down into a tray, or up out of it
            if 8 <= px <= 28 and 26 <= py <= 29 or (8 <= px <= 10 or 26 <= px <= 28) and 21 <= py <= 29:
                return INK
            tip, base = (23, 9) if kind == 176 else (9, 23)
            lo, hi = min(tip, base), max(tip, base)
            if abs(px - 18) <= 1.6 and lo <= py <= hi:
                return blue
            along = (py - tip) if kind == 177 else (tip - py)
            return blue if 0 <= along <= 6 and abs(px - 18) <= along * 0.9 else CLEAR
        # 179: an envelope
        if 7 <= px <= 29 and 11 <= py <= 26:
            edge = px <= 8 or px >= 28 or py <= 12 or py >= 25
            flap = abs((py - 11) - (11 - abs(px - 18)) * 8 / 11.0) <= 0.8
            return INK if edge or flap else (250, 250, 245, 255)
        return CLEAR
    return fn


# The duration palette's pictures, 36 x 41: the appoggiatura (249, a small eighth note), the
# acciaccatura (251, the same crossed) and the repetition marks of two (255) and four (274)
# strokes across a stem.
def duration_icon(kind, scale):
    def fn(x, y):
        px, py = (x + 0.5) / scale, (y + 0.5) / scale
        if kind in (249, 251):
            head = ((px - 15) * 0.8 + (py - 27) * 0.6) ** 2 / 12.0 + (-(px - 15) * 0.6 + (py - 27) * 0.8) ** 2 / 5.0 <= 1.0
            stem = 17.6 <= px <= 18.8 and 10 <= py <= 26
            flag = seg_dist(px, py, 18.2, 10.5, 23, 17) <= 1.0
            slash = kind == 251 and seg_dist(px, py, 13, 21, 24, 13) <= 0.8
            return INK if head or stem or flag or slash else CLEAR
        if 17.4 <= px <= 18.8 and 6 <= py <= 34:
            return INK
        n = 2 if kind == 255 else 4
        for k in range(n):
            c = 20 - (n - 1) * 2.5 + k * 5
            if abs(px - 18) <= 7 and abs((py - c) + (px - 18) * 0.4) <= 1.1:
                return INK
        return CLEAR
    return fn


# The rest palette's pictures of the long rests, 36 x 41, on their staff lines: the breve rest
# (256) between two lines, the whole rest (257) under its line and the half rest (394) on it.
def rest_icon(kind, scale):
    def fn(x, y):
        px, py = (x + 0.5) / scale, (y + 0.5) / scale
        line = (9 <= px <= 27) and (abs(py - 16) <= 0.5 or (kind == 256 and abs(py - 25) <= 0.5))
        if kind == 256:
            block = 15 <= px <= 21 and 16 <= py <= 25
        elif kind == 257:
            block = 13 <= px <= 23 and 16 <= py <= 20.5
        else:
            block = 13 <= px <= 23 and 11.5 <= py <= 16
        return INK if block else (120, 120, 120, 255) if line else CLEAR
    return fn



# The objects palette's buttons, 36 x 41: 188 text, 189 chord diagram, 190 graph, 191 slur,
# 192 effect, 197 beam, 198 line and 199 free object.
def object_icon(kind, scale):
    blue, red = (40, 90, 180, 255), (190, 50, 50, 255)

    def fn(x, y):
        px, py = (x + 0.5) / scale, (y + 0.5) / scale
        if kind == 188:  # a capital T with serifs
            if 10 <= px <= 26 and 9 <= py <= 11.5 or 16.8 <= px <= 19.2 and 9 <= py <= 29:
                return INK
            if (10 <= px <= 11.5 and 9 <= py <= 13.5) or (24.5 <= px <= 26 and 9 <= py <= 13.5):
                return INK
            return INK if 14 <= px <= 22 and 28 <= py <= 29.5 else CLEAR
        if kind == 189:  # four strings over four frets, two dots
            if 10 <= px <= 26 and 8 <= py <= 9.6:
                return INK
            if 10 <= px <= 26 and 8 <= py <= 30 and any(abs(px - c) <= 0.5 for c in (10.5, 15.5, 20.5, 25.5)):
                return INK
            if 10 <= px <= 26 and any(abs(py - c) <= 0.5 for c in (15, 22, 29)):
                return INK
            return blue if (px - 15.5) ** 2 + (py - 18.5) ** 2 <= 5 or (px - 20.5) ** 2 + (py - 25.5) ** 2 <= 5 else CLEAR
        if kind == 190:  # axes and a curve
            if abs(px - 9) <= 0.6 and 8 <= py <= 30 or abs(py - 30) <= 0.6 and 9 <= px <= 28:
                return INK
            c = 20 - 7 * math.sin((px - 10) / 18.0 * 2 * math.pi)
            return red if 10 <= px <= 28 and abs(py - c) <= 1.1 else CLEAR
        if kind == 191:  # a slur's arc
            d = ((px - 18) ** 2 / 110.0 + (py - 30) ** 2 / 196.0) ** 0.5
            return INK if py <= 27 and abs(d - 1.0) <= 0.08 * (1.6 - abs(px - 18) / 12.0) else CLEAR
        if kind == 197:  # two stems joined by a beam
            if abs(px - 11) <= 0.6 and 12 <= py <= 28 or abs(px - 25) <= 0.6 and 9 <= py <= 25:
                return INK
            beam = 11 <= px <= 25 and abs(py - (12 - (px - 11) * 3 / 14.0)) <= 1.6
            heads = ((px - 9) ** 2 / 6.0 + (py - 28.5) ** 2 / 3.0 <= 1) or ((px - 23) ** 2 / 6.0 + (py - 25.5) ** 2 / 3.0 <= 1)
            return INK if beam or heads else CLEAR
        if kind == 198:  # a straight line between two handles
            if abs(px - 9) <= 1.5 and abs(py - 29) <= 1.5 or abs(px - 27) <= 1.5 and abs(py - 10) <= 1.5:
                return blue
            return INK if seg_dist(px, py, 9, 29, 27, 10) <= 0.8 else CLEAR
        if kind == 192:  # a wave under its envelope
            if 8 <= px <= 28:
                env = 8 * math.sin((px - 8) / 20.0 * math.pi)
                if abs(py - (20 - env)) <= 0.6:
                    return red
                k = 6 * math.pi / 20.0
                slope = env * k * math.cos((px - 8) * k)
                if abs(py - (20 + env * math.sin((px - 8) * k))) <= 0.8 * (1 + slope * slope) ** 0.5:
                    return INK
            return CLEAR
        # 199: a square and a circle over it
        if ((px - 21) ** 2 + (py - 22) ** 2) ** 0.5 <= 6.5:
            return blue if ((px - 21) ** 2 + (py - 22) ** 2) ** 0.5 <= 5.5 else INK
        if 9 <= px <= 21 and 10 <= py <= 22:
            return INK if px <= 10 or px >= 20 or py <= 11 or py >= 21 else (235, 235, 235, 255)
        return CLEAR
    return fn


# The tablature palette's pictures, 28 x 28: the kinds 1117 fretted (a neck with frets),
# 1118 harmonica (a comb of holes) and 1119 accordion (bellows); the breath directions 910
# (blow, an arrow up) and 911 (draw, an arrow down).
def style_icon(kind):
    # The style palette's buttons (20 x 18): 252 add (a green plus), 253 delete (a red
    # minus), 254 apply (a check mark).
    green, red = (40, 140, 60, 255), (190, 40, 40, 255)

    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        if kind == 252:
            if abs(px - 10) <= 1.3 and 3 <= py <= 15 or abs(py - 9) <= 1.3 and 4 <= px <= 16:
                return green
            return CLEAR
        if kind == 253:
            return red if abs(py - 9) <= 1.3 and 4 <= px <= 16 else CLEAR
        if seg_dist(px, py, 4, 9, 8.5, 14) <= 1.4 or seg_dist(px, py, 8.5, 14, 16, 4) <= 1.4:
            return INK
        return CLEAR
    return fn

def menu_icon(kind):
    # The menu palette's buttons (24 x 24): each its command's picture, drawn from a few
    # strokes; 237/238, 243/244 and 246/247 are an option's "on" and "off" pictures.
    blue, green, red, grey = (50, 90, 200, 255), (40, 140, 60, 255), (190, 40, 40, 255), (150, 150, 150, 255)
    paper, folder, board = (250, 250, 245, 255), (235, 190, 80, 255), (160, 110, 60, 255)

    def page(x0, y0, x1, y1):
        return [("rect", x0, y0, x1, y1, paper, True), ("rect", x0, y0, x1, y1, INK, False)]

    def head(cx, cy, colour=INK):
        return [("circle", cx, cy, 2.3, colour, True)]

    def stem(cx, cy, up=True):
        return [("line", cx + 2, cy, cx + 2, cy - 9 if up else cy + 9, 0.6, INK)]

    def arrow(x0, y0, x1, y1, colour):
        dx, dy = x1 - x0, y1 - y0
        n = max(1e-6, (dx * dx + dy * dy) ** 0.5)
        ux, uy = dx / n, dy / n
        return [("line", x0, y0, x1, y1, 0.9, colour),
                ("line", x1, y1, x1 - 4 * ux + 3 * uy, y1 - 4 * uy - 3 * ux, 0.9, colour),
                ("line", x1, y1, x1 - 4 * ux - 3 * uy, y1 - 4 * uy + 3 * ux, 0.9, colour)]

    def lines5(x0, x1):
        return [("line", x0, y, x1, y, 0.55, INK) for y in (6.5, 9.5, 12.5, 15.5, 18.5)]

    s = []
    if kind == 217:
        s = page(5, 3, 17, 21) + [("line", 15, 15, 21, 15, 1.2, green), ("line", 18, 12, 18, 18, 1.2, green)]
    elif kind == 218:
        s = [("rect", 3, 8, 21, 20, folder, True), ("rect", 3, 8, 21, 20, INK, False), ("rect", 3, 5, 10, 8, folder, True)] + arrow(12, 17, 12, 3, blue)
    elif kind == 219:
        s = page(5, 3, 17, 21) + [("line", 12, 12, 20, 20, 1.2, red), ("line", 20, 12, 12, 20, 1.2, red)]
    elif kind == 220:
        s = [("rect", 4, 4, 20, 20, blue, True), ("rect", 7, 4, 17, 10, paper, True), ("rect", 8, 14, 16, 20, (200, 200, 210, 255), True), ("rect", 4, 4, 20, 20, INK, False)]
    elif kind == 221:
        s = page(7, 2, 17, 10) + [("rect", 3, 10, 21, 18, grey, True), ("rect", 3, 10, 21, 18, INK, False)] + page(7, 15, 17, 22)
    elif kind in (222, 248):
        s = [("arc", 12, 13, 6, kind == 248, blue)]
    elif kind == 223:
        s = [("circle", 7, 18, 3, INK, False), ("circle", 17, 18, 3, INK, False), ("line", 9, 16, 16, 4, 0.8, INK), ("line", 15, 16, 8, 4, 0.8, INK)]
    elif kind == 224:
        s = page(3, 3, 14, 16) + page(9, 8, 20, 21)
    elif kind in (225, 226):
        s = [("rect", 4, 4, 20, 22, board, True), ("rect", 4, 4, 20, 22, INK, False)] + page(7, 7, 17, 20) + [("rect", 9, 2, 15, 5, grey, True)]
        if kind == 226:
            s += [("line", 9, 14, 15, 14, 1.1, green), ("line", 12, 11, 12, 17, 1.1, green)]
    elif kind == 227:
        s = head(6, 16, red) + head(12, 12, green) + head(18, 8, blue)
    elif kind == 241:
        s = head(8, 16) + stem(8, 16) + [("circle", 17, 8, 4, blue, False), ("line", 17, 7, 17, 11, 0.7, blue), ("circle", 17, 5.2, 0.6, blue, True)]
    elif kind == 245:
        s = [("line", x, 4, x, 20, 0.55, grey) for x in (4.5, 10.5, 16.5, 22.5)] + head(10, 14) + stem(10, 14) + head(16, 12) + stem(16, 12)
    elif kind == 228:
        s = [("line", 5, 5, 19, 19, 1.8, red), ("line", 19, 5, 5, 19, 1.8, red)]
    elif kind == 229:
        s = head(6, 17) + stem(6, 17) + head(17, 17) + stem(17, 17) + [("line", 8, 8, 10, 8, 1.2, INK), ("line", 16, 8, 19, 8, 1.2, INK)]
        s += [("line", 12.5, y, 12.5, y + 2, 0.6, red) for y in (3, 7, 11, 15, 19)]
    elif kind in (230, 242):
        xs = (5, 15) if kind == 230 else (3, 8, 14, 19)
        for x in xs:
            s += head(x, 18) + stem(x, 18)
        if kind == 230:
            s += [("line", 7, 9, 17, 9, 1.3, INK)]
        else:
            s += [("line", 5, 9, 10, 9, 1.3, INK), ("line", 16, 9, 21, 9, 1.3, INK)]
    elif kind in (231, 232):
        s = head(8, 15) + stem(8, 15) + arrow(17, 19 if kind == 231 else 5, 17, 5 if kind == 231 else 19, blue)
    elif kind == 233:
        s = [("line", 3, 19, 21, 5, 0.9, INK), ("line", 3, 19, 21, 19, 0.9, INK), ("line", 21, 5, 21, 19, 0.9, INK)]
    elif kind == 234:
        s = [("line", 3, 4, 3, 20, 0.6, INK), ("line", 21, 4, 21, 20, 0.6, INK), ("rect", 6, 9, 18, 15, blue, True)]
    elif kind == 235:
        s = head(5, 12) + [("rect", 8, 11, 20, 13, green, True)] + arrow(14, 18, 21, 18, INK)
    elif kind in (239, 240):
        s = head(8, 19) + head(8, 14) + head(8, 9) + [("line", 10, 19, 10, 4, 0.6, INK)]
        s += [("rect", 14, 3, 21, 9, blue, False)] if kind == 239 else arrow(14, 16, 21, 6, blue)
    elif kind == 236:
        s = lines5(2, 16) + [("line", 15, 19, 22, 19, 1.2, green), ("line", 18.5, 15.5, 18.5, 22.5, 1.2, green)]
    elif kind in (237, 238):
        c = green if kind == 237 else grey
        s = lines5(2, 22) + [("line", 12, 6, 12, 18, 0.8, INK), ("rect", 15, 14, 22, 21, c, True), ("rect", 15, 14, 22, 21, INK, False)]
    elif kind in (243, 244):
        c = green if kind == 243 else grey
        s = head(5, 12) + head(19, 12) + arrow(12, 12, 8.5, 12, c) + arrow(12, 12, 15.5, 12, c)
    elif kind in (246, 247):
        s = [("rect", 4, 4, 20, 22, board, True), ("rect", 4, 4, 20, 22, INK, False)] + page(7, 7, 17, 20)
        s += [("rect", 9, 10, 15, 17, blue, kind == 246)]
    elif kind == 273:
        s = [("rect", x, y, x + 6, y + 6, grey, True) for x in (3, 11) for y in (3, 11)] + [("arc", 16, 16, 5, True, blue)]
    elif kind in (264, 265, 266):
        # The text editor's find (a magnifier), replace (and an arrow into new text) and find again.
        s = [("circle", 10, 10, 5.5, INK, False), ("line", 14, 14, 20, 20, 1.4, INK)]
        if kind == 265:
            s += [("line", 14, 21, 21, 21, 0.8, INK)] + arrow(16, 4, 22, 10, green)
        elif kind == 266:
            s += arrow(3, 21, 11, 21, blue)
    elif kind == 811:
        # Bracketed texts taken out: the brackets and a red cross between them.
        s = [("line", 6, 4, 6, 20, 0.8, INK), ("line", 6, 4, 9, 4, 0.8, INK), ("line", 6, 20, 9, 20, 0.8, INK),
             ("line", 18, 4, 18, 20, 0.8, INK), ("line", 15, 4, 18, 4, 0.8, INK), ("line", 15, 20, 18, 20, 0.8, INK),
             ("line", 9.5, 8.5, 14.5, 15.5, 1.1, red), ("line", 14.5, 8.5, 9.5, 15.5, 1.1, red)]
    elif kind == 271:
        # A variable put in the text: a tag with its three dots.
        s = [("rect", 3, 7, 21, 17, (225, 232, 250, 255), True), ("rect", 3, 7, 21, 17, blue, False)]
        s += [("circle", x, 12, 1.3, blue, True) for x in (8, 12, 16)]
    elif kind == 859:
        # Plain text: a letter without its styles.
        s = [("line", 5, 20, 11, 4, 1.0, INK), ("line", 11, 4, 17, 20, 1.0, INK), ("line", 7.5, 14, 14.5, 14, 0.9, INK),
             ("line", 15, 20, 21, 20, 0.9, grey)]
    elif kind in (392, 393):
        # The editor's toggle: a box lit green when on (392), grey when off (393).
        c = green if kind == 392 else grey
        s = [("rect", 5, 5, 19, 19, c, True), ("rect", 5, 5, 19, 19, INK, False)]
        if kind == 392:
            s += [("line", 8, 12, 11, 16, 1.0, paper), ("line", 11, 16, 17, 8, 1.0, paper)]
    elif kind == 337:
        # Lines not wrapped: one long line running on to the right.
        s = [("line", 3, 8, 14, 8, 0.7, grey), ("line", 3, 16, 14, 16, 0.7, grey)] + arrow(3, 12, 21, 12, INK)
    elif kind == 338:
        # Lines wrapped: the return arrow.
        s = [("line", 18, 5, 18, 15, 0.9, INK)] + arrow(18, 15, 5, 15, INK)

    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        colour = CLEAR
        for sh in s:
            k = sh[0]
            if k == "rect":
                _, x0, y0, x1, y1, c, fill = sh
                inside = x0 <= px <= x1 and y0 <= py <= y1
                edge = inside and (px - x0 < 1 or x1 - px < 1 or py - y0 < 1 or y1 - py < 1)
                if (fill and inside) or (not fill and edge):
                    colour = c
            elif k == "line":
                _, x0, y0, x1, y1, w, c = sh
                if seg_dist(px, py, x0, y0, x1, y1) <= w:
                    colour = c
            elif k == "circle":
                _, cx, cy, r, c, fill = sh
                d = ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5
                if (fill and d <= r) or (not fill and abs(d - r) <= 0.7):
                    colour = c
            elif k == "arc":
                # Three quarters of a circle ending in an arrow head: leftwards (undo) or rightwards.
                _, cx, cy, r, left, c = sh
                d = ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5
                open_side = (px > cx and py > cy) if left else (px < cx and py > cy)
                if abs(d - r) <= 0.9 and not open_side:
                    colour = c
                tipx, tipy = (cx + r, cy) if left else (cx - r, cy)
                if abs(px - tipx) <= 3.2 - (py - tipy) * 0.8 and tipy <= py <= tipy + 4:
                    colour = c
        return colour
    return fn

def tab_icon(kind):
    wood, steel = (150, 100, 50, 255), (110, 115, 125, 255)

    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        if kind == 1117:
            if 4 <= px <= 24 and 9 <= py <= 19:
                if any(abs(px - f) <= 0.6 for f in (8, 13, 18, 23)):
                    return steel
                if any(abs(py - c) <= 0.4 for c in (10.5, 12.5, 14.5, 16.5, 18.5)):
                    return INK
                return wood
            return CLEAR
        if kind == 1118:
            if 3 <= px <= 25 and 10 <= py <= 18:
                if 5 <= px <= 23 and 12.5 <= py <= 15.5 and int(px - 5) % 3 < 2:
                    return INK
                return steel if py <= 11 or py >= 17 else (200, 200, 205, 255)
            return CLEAR
        if kind == 1119:
            if 5 <= px <= 9 and 6 <= py <= 22 or 19 <= px <= 23 and 6 <= py <= 22:
                return (180, 40, 40, 255)
            if 9 < px < 19 and 8 <= py <= 20:
                return INK if int(px) % 3 == 0 else (235, 235, 235, 255)
            return CLEAR
        up = kind == 910
        tip, base = (5, 22) if up else (22, 5)
        if abs(px - 14) <= 1.2 and min(tip, base) <= py <= max(tip, base):
            return INK
        along = (py - tip) if up else (tip - py)
        return INK if 0 <= along <= 6 and abs(px - 14) <= along * 0.9 else CLEAR
    return fn

def browser_icon(kind):
    # The file browser's rows: 82 the mark of the user's own files and folders (12 x 12, a
    # head and shoulders), 92 a closed folder and 93 an open one (16 x 16).
    tab, body, line = (214, 160, 60, 255), (240, 196, 90, 255), (150, 100, 30, 255)

    def fn(x, y):
        if kind == 82:
            head = (x - 5.5) ** 2 + (y - 3.5) ** 2 <= 7
            shoulders = y >= 7 and abs(x - 5.5) <= 1.5 + (y - 7)
            return (40, 110, 200, 255) if head or shoulders else CLEAR
        if 2 <= x <= 7 and y == 3 or 1 <= x <= 8 and y == 4:
            return tab
        if kind == 92:
            if 1 <= x <= 14 and 5 <= y <= 13:
                return line if x in (1, 14) or y in (5, 13) else body
            return CLEAR
        # The open folder: its front leans right over the back.
        if 8 <= y <= 13 and 1 + (13 - y) * 3 // 5 <= x <= 12 + (13 - y) * 2 // 5:
            return line if y in (8, 13) else body
        if 1 <= x <= 12 and 5 <= y <= 13:
            return line if x == 1 or y == 5 else tab
        return CLEAR
    return fn


def transport_icon(kind):
    # The sample recording's button: 626 record (a red disc), 139 stop (a dark square), 24 x 24.
    def fn(x, y):
        if kind == 626:
            return (210, 30, 30, 255) if (x + 0.5 - 12) ** 2 + (y + 0.5 - 12) ** 2 <= 42 else CLEAR
        return (60, 60, 60, 255) if 7 <= x <= 16 and 7 <= y <= 16 else CLEAR
    return fn


def play_icon(kind):
    # The transport's pictures, 24 x 24 (the wind's halves 24 x 14): a shape in grey when off,
    # in blue (green for play, orange for a held pause) when on.
    grey, blue, green, orange, dark = (120, 120, 120, 255), (30, 90, 200, 255), (20, 150, 40, 255), (230, 130, 20, 255), (50, 50, 50, 255)
    colours = {133: (90, 220, 90, 255), 134: green, 135: grey, 136: grey, 137: orange, 139: dark, 140: dark, 141: dark,
               341: blue, 342: blue, 142: dark, 143: dark, 144: dark, 145: grey, 146: blue, 147: blue, 148: grey,
               150: dark, 151: grey, 152: dark, 153: blue, 154: grey, 155: blue, 156: grey, 157: grey, 158: blue}
    colour = colours[kind]

    def triangle(x, y, x0, x1, cy, half, right=True):
        if not x0 <= x <= x1:
            return False
        t = (x - x0) / float(x1 - x0) if right else (x1 - x) / float(x1 - x0)
        return abs(y + 0.5 - cy) <= half * (1 - t)

    def fn(x, y):
        if kind in (133, 134, 135):
            hit = triangle(x, y, 7, 18, 12, 7)
        elif kind in (136, 137, 139):
            hit = 6 <= y <= 17 and (7 <= x <= 9 or 14 <= x <= 16)
        elif kind in (140, 341):
            hit = triangle(x, y, 4, 11, 7, 5) or triangle(x, y, 12, 19, 7, 5)
        elif kind in (141, 342):
            hit = triangle(x, y, 4, 11, 7, 5, False) or triangle(x, y, 12, 19, 7, 5, False)
        elif kind == 142:  # the whole score: a bar from end to end
            hit = 9 <= y <= 14 and 3 <= x <= 20 or y in range(6, 18) and x in (3, 20)
        elif kind == 143:  # the selection: a bracketed part
            hit = 10 <= y <= 13 and 8 <= x <= 15 or 6 <= y <= 17 and x in (6, 17) or y in (6, 17) and x in (6, 7, 16, 17)
        elif kind == 144:  # several scores: two stacked bars
            hit = (6 <= y <= 9 or 14 <= y <= 17) and 4 <= x <= 19
        elif kind in (145, 146):  # loop: a ring with an arrow head
            d = ((x + 0.5 - 12) ** 2 + (y + 0.5 - 12) ** 2) ** 0.5
            hit = 5.5 <= d <= 8 and not (x >= 12 and y <= 9) or triangle(y, x, 3, 9, 12.5, 3.5)
        elif kind in (147, 148):  # metronome: a pyramid with its arm
            hit = (y >= 4 and y <= 19 and abs(x + 0.5 - 12) <= 2 + (y - 4) * 0.4 and
                   (y >= 17 or abs(x + 0.5 - 12) >= 0.6 + (y - 4) * 0.4)) or abs((x - 12) + (y - 18) * 0.5) <= 0.8 and 5 <= y <= 18
        elif kind in (150, 151):  # karaoke: a microphone
            hit = (x + 0.5 - 12) ** 2 + (y + 0.5 - 8) ** 2 <= 16 or 11 <= x <= 12 and 12 <= y <= 19 or 8 <= x <= 15 and y == 19
        elif kind == 152:  # jukebox: a disc
            d = (x + 0.5 - 12) ** 2 + (y + 0.5 - 12) ** 2
            hit = 4 <= d <= 64
        elif kind in (153, 154):  # rhythms: drum sticks over a drum
            hit = 13 <= y <= 19 and 5 <= x <= 18 and (y in (13, 19) or x in (5, 18)) or abs(x - y) <= 0.6 and 4 <= y <= 12 or abs(x + y - 23) <= 0.6 and 4 <= y <= 12
        elif kind in (155, 156):  # accompaniments: a chord of three heads
            hit = any((x + 0.5 - cx) ** 2 / 9.0 + (y + 0.5 - cy) ** 2 / 4.0 <= 1 for cx, cy in ((10, 18), (14, 12), (10, 6))) or x == 17 and 3 <= y <= 12
        else:  # 157, 158 play view: an eye
            d = (x + 0.5 - 12) ** 2 / 81.0 + (y + 0.5 - 12) ** 2 / 25.0
            hit = 0.7 <= d <= 1.0 or (x + 0.5 - 12) ** 2 + (y + 0.5 - 12) ** 2 <= 7
        return colour if hit else CLEAR
    return fn


def marker_icon(x, y):
    # The time slider's marker, 10 x 12: a red head over a thin stem.
    red = (220, 40, 30, 255)
    if y <= 4:
        return red if abs(x + 0.5 - 5) <= 5 - y else CLEAR
    return red if 4 <= x <= 5 else CLEAR


# The palette launcher's pictures, one per palette id: the palette's own icon where it has
# one, else a badge with a short sign (3 x 5 pixel letters at twice their size).
LETTERS = {
    "#": ["101", "111", "101", "111", "101"], "1": ["010", "110", "010", "010", "111"],
    "t": ["010", "111", "010", "010", "011"], "r": ["000", "110", "101", "100", "100"],
    "~": ["000", "010", "101", "000", "000"], "f": ["011", "010", "111", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "v": ["000", "101", "101", "101", "010"],
    "+": ["000", "010", "111", "010", "000"], "S": ["011", "100", "010", "001", "110"],
    "V": ["101", "101", "101", "101", "010"], "M": ["101", "111", "111", "101", "101"],
    "D": ["110", "101", "101", "101", "110"], "C": ["011", "100", "100", "100", "011"],
    "T": ["111", "010", "010", "010", "010"], "A": ["010", "101", "111", "101", "101"],
    ">": ["100", "010", "001", "010", "100"], "|": ["010", "010", "010", "010", "010"],
}


def badge_icon(text, colour):
    width = 4 * len(text) - 1

    def fn(x, y):
        if (x - 11.5) ** 2 + (y - 11.5) ** 2 > 11.5 ** 2:
            return CLEAR
        gx, gy = (x - (24 - 2 * width) // 2) // 2, (y - 7) // 2
        if 0 <= gy < 5 and 0 <= gx < width and gx % 4 < 3:
            ch = text[gx // 4]
            if LETTERS[ch][gy][gx % 4] == "1":
                return (255, 255, 255, 255)
        return colour + (255,)
    return fn


LAUNCHER = {
    6000: ("edit", 169), 6001: ("play", 133), 6023: ("transport", 626), 6004: ("rest", 256),
    6002: ("duration", 249), 6012: ("aspect", 330), 6018: ("palette", 193), 6005: ("palette", 313),
    6022: ("mixer", 700), 6007: ("help", 0),
    6003: ("#", (60, 90, 170)), 6013: ("1", (70, 130, 70)), 6014: ("tr", (130, 80, 150)),
    6015: ("~", (150, 90, 60)), 6026: ("DC", (80, 110, 150)), 6017: ("f", (170, 60, 60)),
    6020: ("8v", (90, 90, 90)), 6006: ("+", (110, 110, 40)), 6028: ("|>", (40, 120, 140)),
    6029: ("S", (140, 100, 40)), 6025: ("V", (150, 60, 120)), 6033: ("M", (70, 70, 130)),
}


def save_launcher(common):
    for n, (kind, arg) in LAUNCHER.items():
        name = "%d.png" % n
        if kind == "edit":
            save(common, name, 36, 41, edit_icon(arg, 1))
        elif kind == "play":
            save(common, name, 24, 24, play_icon(arg))
        elif kind == "transport":
            save(common, name, 24, 24, transport_icon(arg))
        elif kind == "rest":
            save(common, name, 36, 41, rest_icon(arg, 1))
        elif kind == "duration":
            save(common, name, 36, 41, duration_icon(arg, 1))
        elif kind == "aspect":
            save(common, name, 36, 41, aspect_icon(arg))
        elif kind == "palette":
            save(common, name, 36, 41, palette_icon(arg))
        elif kind == "mixer":
            save(common, name, 20, 20, mixer_icon(arg))
        elif kind == "help":
            save(common, name, 21, 21, help_button)
        else:
            save(common, name, 24, 24, badge_icon(kind, arg))


# The recording palette: 200 audio input (a wave), 202 MIDI input (a five-pin socket), 204 the
# computer keyboard, 206 recording (a lit red dot) and 207 ready (a dark red dot), 208 MIDI
# input on (an arrow into the socket); the lamps 267 (on) and 268 (off), 8 x 8.
def record_icon(kind):
    red = (220, 30, 30, 255)

    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        if kind == 200:
            return INK if abs(py - 12 - 6 * math.sin((px - 3) / 18.0 * 2 * math.pi)) <= 1.1 and 3 <= px <= 21 else CLEAR
        if kind in (202, 208):
            d = math.hypot(px - 12, py - 13)
            ring = 7 <= d <= 8.5
            pins = any(math.hypot(px - 12 - 4.5 * math.cos(a), py - 13 + 4.5 * math.sin(a)) <= 1.2
                       for a in (0.0, math.pi / 4, math.pi / 2, 3 * math.pi / 4, math.pi))
            arrow = kind == 208 and 1 <= py <= 5 and abs(px - 12) <= (5 - py) + 0.5
            return (30, 90, 200, 255) if arrow else INK if ring or pins else CLEAR
        if kind == 204:
            frame = 2 <= px <= 22 and 7 <= py <= 18
            inside = 3 <= px <= 21 and 8 <= py <= 17
            key = inside and int(px - 3) % 4 == 0
            return INK if frame and (not inside or key) else CLEAR
        if kind in (206, 207):
            d = math.hypot(px - 12, py - 12)
            if d <= 6:
                return red if kind == 206 else (120, 30, 30, 255)
            return CLEAR
        return CLEAR
    return fn


def lamp_icon(on):
    def fn(x, y):
        d = math.hypot(x + 0.5 - 4, y + 0.5 - 4)
        if d > 3.8:
            return CLEAR
        return (240, 30, 30, 255) if on else (110, 110, 110, 255)
    return fn


def save_record(common):
    for n in (200, 202, 204, 206, 207, 208):
        save(common, "%d.png" % n, 24, 24, record_icon(n))
    save(common, "267.png", 8, 8, lamp_icon(True))
    save(common, "268.png", 8, 8, lamp_icon(False))


# The mixing console's family icons 3000 to 3009, 24 x 24: a disc in the family's colour with a
# white sign (0 bass: a large body and a long neck, 1 guitar: a small body and neck, 2 keyboards:
# keys, 3 brass: a bell, 4 winds: a tube with holes, 5 strings: four strings under a bow, 6 sound
# effects: a star, 7 tuned percussion: bars of falling length, 8 drums: a drum and its sticks,
# 9 audio: a wave); the general-volume fill 3100, 16 x 128, green at the bottom to red at the top.
FAMILY_COLOURS = {0: (120, 70, 40), 1: (200, 110, 30), 2: (40, 80, 170), 3: (190, 150, 20), 4: (40, 140, 70),
                  5: (160, 50, 50), 6: (120, 60, 150), 7: (100, 100, 110), 8: (60, 60, 60), 9: (20, 130, 140)}


def family_sign(kind, px, py):
    if kind in (0, 1):
        big = kind == 0
        r1, r2 = (4.2, 3.2) if big else (3.4, 2.6)
        cy1 = 16.5 if big else 16
        if math.hypot(px - 10, py - cy1) <= r1 or math.hypot(px - 10, py - (cy1 - r1 - r2 + 1.5)) <= r2:
            return True
        return seg_dist(px, py, 10.5, cy1 - 3, 18, 4 if big else 6) <= 0.9
    if kind == 2:
        if not (5 <= px <= 19 and 7 <= py <= 17):
            return False
        black = any(abs(px - x) <= 1.0 for x in (8.5, 15.5)) and py <= 12.5
        gap = any(abs(px - x) <= 0.3 for x in (12.5,)) or abs(px - 8.5) <= 0.3 and py > 12.5 or abs(px - 15.5) <= 0.3 and py > 12.5
        return not (black or gap)
    if kind == 3:
        if seg_dist(px, py, 5, 12, 13, 12) <= 1.0:
            return True
        return 13 <= px <= 19 and abs(py - 12) <= 1.2 + (px - 13) * 0.75
    if kind == 4:
        if abs(px - 12) <= 1.6 and 4 <= py <= 20:
            return not any(math.hypot(px - 12, py - y) <= 0.9 for y in (8, 11, 14))
        return False
    if kind == 5:
        if any(abs(px - x) <= 0.3 for x in (8.5, 11.5, 14.5, 17.5)) and 5 <= py <= 19:
            return True
        return seg_dist(px, py, 5, 16, 19, 8) <= 0.8
    if kind == 6:
        a = math.atan2(py - 12, px - 12)
        r = math.hypot(px - 12, py - 12)
        return r <= 2.8 + 5.2 * max(0.0, math.cos(5 * (a + math.pi / 2))) ** 2
    if kind == 7:
        for i, h in enumerate((10, 8, 6, 4)):
            x = 6 + 3.2 * i
            if x <= px <= x + 2.2 and 12 - h / 2.0 <= py <= 12 + h / 2.0 + 2:
                return True
        return False
    if kind == 8:
        if (px - 12) ** 2 / 36.0 + (py - 10) ** 2 / 4.0 <= 1.0:
            return True
        if 6 <= px <= 18 and 10 <= py <= 17:
            return True
        return seg_dist(px, py, 8, 4, 11, 9) <= 0.7 or seg_dist(px, py, 16, 4, 13, 9) <= 0.7
    if kind == 9:
        return abs(py - 12 - 5.5 * math.sin((px - 4.5) / 15.0 * 2 * math.pi)) <= 1.1 and 4.5 <= px <= 19.5
    return False


def family_icon(kind):
    colour = FAMILY_COLOURS[kind] + (255,)

    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - 12, py - 12)
        if d > 11.5:
            return CLEAR
        if family_sign(kind, px, py):
            return (255, 255, 255, 255)
        return colour
    return fn


def volume_fill(x, y):
    t = 1.0 - y / 127.0
    if t < 0.6:
        return (int(60 + 150 * t / 0.6), 200, 60, 255)
    if t < 0.85:
        return (230, int(200 - 40 * (t - 0.6) / 0.25), 40, 255)
    return (230, int(160 - 140 * (t - 0.85) / 0.15), 30, 255)


# The stage's legend toggle 383, 21 x 21: three small discs, each with a line beside it.
def legend_icon(x, y):
    px, py = x + 0.5, y + 0.5
    for row in (5.5, 10.5, 15.5):
        if math.hypot(px - 5.5, py - row) <= 2.0:
            return (60, 120, 200, 255)
        if 9 <= px <= 17 and abs(py - row) <= 0.8:
            return INK
    return CLEAR


def save_families(common):
    for n in range(10):
        save(common, "%d.png" % (3000 + n), 24, 24, family_icon(n))
    save(common, "3100.png", 16, 128, volume_fill)
    save(common, "383.png", 21, 21, legend_icon)


# The swing dialog's pictures, 32 x 24: 307 a pair of beamed eighths (the feel itself), then
# 308 to 312 two heads within one beat, the second one late by 0, 25, 34, 50 and 75 % of an
# eighth (straight, light, triplet, dotted, heavy), over grey ticks at the beat and its half.
def swing_icon(kind):
    grey = (170, 170, 170, 255)
    late = {308: 0, 309: 25, 310: 34, 311: 50, 312: 75}

    def head(px, py, cx, cy):
        return ((px - cx) / 3.2) ** 2 + ((py - cy) / 2.3) ** 2 <= 1

    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        if kind == 307:
            stems = (abs(px - 12.5) <= 0.6 or abs(px - 24.5) <= 0.6) and 4 <= py <= 17
            beam = 3 <= py <= 5.5 and 12 <= px <= 25
            return INK if head(px, py, 10, 18) or head(px, py, 22, 18) or stems or beam else CLEAR
        second = 16 + 12 * late[kind] / 100.0
        if head(px, py, 4, 14) or head(px, py, second, 14):
            return INK
        if (abs(px - 4) <= 0.5 or abs(px - 28) <= 0.5) and 18 <= py <= 22:
            return grey
        if abs(px - 16) <= 0.5 and 19 <= py <= 22:
            return grey
        return grey if 20.5 <= py <= 21.5 and 4 <= px <= 28 else CLEAR
    return fn


# The solo staves dialog's buttons, 24 x 24: 630 play (a green triangle), 631 forward and 632
# rewind (two triangles), 633 stop (a square) and 634 the solo mode (one head among grey ones).
# 630 to 633 are the jukebox's transport too: their mid grey reads on its dark panel as on a
# light dialog.
def solo_icon(kind):
    green, dark, grey = (20, 150, 40, 255), (50, 50, 50, 255), (170, 170, 170, 255)
    mid = (140, 140, 140, 255)

    def triangle(x, y, x0, x1, cy, half, right=True):
        if not x0 <= x <= x1:
            return False
        t = (x - x0) / float(x1 - x0) if right else (x1 - x) / float(x1 - x0)
        return abs(y + 0.5 - cy) <= half * (1 - t)

    def head(x, y, cx, cy):
        return ((x + 0.5 - cx) / 3.5) ** 2 + ((y + 0.5 - cy) / 2.5) ** 2 <= 1

    def fn(x, y):
        if kind == 630:
            return green if triangle(x, y, 7, 18, 12, 7) else CLEAR
        if kind == 631:
            return mid if triangle(x, y, 3, 11, 12, 6) or triangle(x, y, 12, 20, 12, 6) else CLEAR
        if kind == 632:
            return mid if triangle(x, y, 3, 11, 12, 6, False) or triangle(x, y, 12, 20, 12, 6, False) else CLEAR
        if kind == 633:
            return mid if 7 <= x <= 16 and 7 <= y <= 16 else CLEAR
        if head(x, y, 12, 16) or (abs(x - 15) <= 0.5 and 4 <= y <= 15):
            return dark
        return grey if head(x, y, 5, 19) or head(x, y, 19, 8) else CLEAR
    return fn


# The neck editor's mouse modes, 24 x 24: 624 places and moves fingers (a finger on a string
# between two frets), 625 erases them (the finger crossed out in red).
def neck_mode_icon(kind):
    dark, grey, red = (40, 40, 40, 255), (150, 150, 150, 255), (200, 30, 30, 255)

    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        if kind == 625 and 4 <= px <= 20 and (abs((px - 4) - (py - 4)) <= 1.2 or abs((px - 4) - (20 - py)) <= 1.2) \
                and 4 <= py <= 20:
            return red
        if ((px - 12) / 6.0) ** 2 + ((py - 12) / 4.0) ** 2 <= 1:
            return dark if kind == 624 else grey
        if abs(px - 12) <= 0.6 and 2 <= py <= 22:
            return grey
        if (abs(py - 5) <= 0.6 or abs(py - 19) <= 0.6) and 4 <= px <= 20:
            return grey
        return CLEAR
    return fn



# The search window's result rows: a page icon by file type (9000 to 9012, 16 x 16, a sheet with
# a folded corner, a note and a band of the type's colour) and the rating stars (9100 to 9104,
# 11 x 11: 9104 a whole gold star, 9100 + q a star gilded over q fifths of its width).
SEARCH_TYPE_COLOURS = [(40, 90, 200), (200, 60, 40), (40, 150, 60), (220, 150, 20), (140, 60, 170), (20, 150, 160),
                       (180, 40, 110), (110, 110, 110), (90, 60, 30), (60, 60, 220), (200, 100, 150), (120, 160, 30),
                       (230, 90, 0)]


def search_type_icon(n):
    colour = SEARCH_TYPE_COLOURS[n - 9000] + (255,)
    paper, edge = (255, 255, 255, 255), (90, 90, 90, 255)

    def fn(x, y):
        if x < 2 or x > 13 or y > 15:
            return CLEAR
        fold = x + (15 - y) > 24
        if fold and x + (15 - y) > 25:
            return CLEAR
        if x == 2 or x == 13 or y == 0 or y == 15 or (fold and x + (15 - y) == 25) or (x >= 10 and y == 3 and x + (15 - y) <= 25):
            return edge
        if y >= 12:
            return colour
        head = (x - 6.5) ** 2 + (y - 9.0) ** 2 * 1.6 <= 3.2
        if head or (x == 8 and 3 <= y <= 9):
            return INK
        return paper
    return fn


def search_star_icon(n):
    gold, grey, edge = (240, 180, 20, 255), (215, 215, 215, 255), (120, 90, 20, 255)
    filled = 11 if n == 9104 else (n - 9099) * 11 // 5
    points = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        r = 5.4 if k % 2 == 0 else 2.3
        points.append((5 + r * math.cos(a), 5.3 - r * math.sin(a)))

    def inside(px, py):
        c = False
        for i in range(10):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % 10]
            if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                c = not c
        return c

    def fn(x, y):
        hits = sum(inside(x + dx / 4.0, y + dy / 4.0) for dx in (0.5, 1.5, 2.5, 3.5) for dy in (0.5, 1.5, 2.5, 3.5))
        if hits == 0:
            return CLEAR
        if hits < 16:
            return edge[:3] + (min(255, hits * 16 + 15),)
        return gold if x < filled else grey
    return fn


def save_search(common):
    for n in range(9000, 9013):
        save(common, "%d.png" % n, 16, 16, search_type_icon(n))
    for n in range(9100, 9105):
        save(common, "%d.png" % n, 11, 11, search_star_icon(n))


# The search's melody tool bar (24 x 24): 8801 play, 8828 sharp, 8829 clear, 8830 pitch only,
# 8831 rhythm only, 8832 both, 8833 notes, 8834 dotted, and the note values from a whole to a
# 32nd: notes 8835, 8837 ... 8845, rests 8836, 8838 ... 8846.
def melody_icon(n):
    ink = (30, 30, 40)

    def seg(px, py, ax, ay, bx, by, w):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy or 1)))
        return (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2 <= (w / 2.0) ** 2

    def head(px, py, cx, cy, hollow):
        u, v = px - cx, py - cy
        a, b = u * 0.9 + v * 0.45, -u * 0.45 + v * 0.9
        outer = (a / 4.2) ** 2 + (b / 2.9) ** 2 <= 1
        inner = (a / 2.6) ** 2 + (b / 1.3) ** 2 <= 1
        return outer and not (hollow and inner)

    def note(px, py, value, cx=9.0, cy=17.0):
        hit = head(px, py, cx, cy, value <= 1)
        if value >= 1:
            hit = hit or seg(px, py, cx + 3.6, cy - 1, cx + 3.6, 3, 1.4)
        for k in range(max(0, value - 2)):
            hit = hit or seg(px, py, cx + 3.6, 3.5 + 3.5 * k, cx + 8.5, 8 + 3.5 * k, 1.6)
        return hit

    def rest(px, py, value):
        if value == 0:
            return 7 <= px <= 16 and 10 <= py <= 13 or seg(px, py, 4, 10, 19, 10, 1.2)
        if value == 1:
            return 7 <= px <= 16 and 11 <= py <= 14 or seg(px, py, 4, 14.5, 19, 14.5, 1.2)
        if value == 2:
            return (seg(px, py, 9, 3, 14, 8, 2.2) or seg(px, py, 14, 8, 10, 12, 2.4) or seg(px, py, 10, 12, 14, 16, 2.2)
                    or seg(px, py, 14, 16, 10, 20, 1.8))
        hooks = value - 2
        hit = seg(px, py, 15, 5, 10, 21, 1.5)
        for k in range(hooks):
            cy = 7 + 4 * k
            hit = hit or (px - 10) ** 2 + (py - cy) ** 2 <= 3.2 or seg(px, py, 10, cy + 1.5, 15 - 1.2 * k, cy - 1 + 0.0, 1.3)
        return hit

    def shape(px, py):
        if n == 8801:
            return 7 <= px <= 18 and abs(py - 12) <= (px - 7) * 0.0 + (18 - px) * 0.62
        if n == 8828:
            return (seg(px, py, 9, 4, 9, 21, 1.6) or seg(px, py, 15, 3, 15, 20, 1.6) or
                    seg(px, py, 5, 10, 19, 8, 2.6) or seg(px, py, 5, 16, 19, 14, 2.6))
        if n == 8829:
            return seg(px, py, 6, 6, 18, 18, 2.6) or seg(px, py, 18, 6, 6, 18, 2.6)
        if n == 8830:
            return head(px, py, 8, 17, False) or head(px, py, 16, 8, False)
        if n == 8831:
            return any(seg(px, py, x, 20, x, top, 1.8) for x, top in ((5, 8), (10, 14), (15, 4), (20, 12)))
        if n == 8832:
            return note(px, py, 2, 8, 18) or note(px, py, 2, 15, 13)
        if n == 8833:
            return note(px, py, 2)
        if n == 8834:
            return (px - 12) ** 2 + (py - 12) ** 2 <= 9
        k = n - 8835
        return rest(px, py, k // 2) if k % 2 else note(px, py, k // 2)

    def fn(x, y):
        hits = sum(shape(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) for sx in range(4) for sy in range(4))
        return ink + (hits * 255 // 16,) if hits else CLEAR
    return fn


def save_melody(common):
    for n in [8801] + list(range(8828, 8847)):
        save(common, "%d.png" % n, 24, 24, melody_icon(n))


# The video-tutorials window: the transport and list buttons 1100 to 1108 and 1113 and the row
# marks 1109 to 1112 (32 x 32 signs on a clear ground), the button grounds 1114 dimmed, 1115
# enabled and 1116 switched on (32 x 32), the closed and open triangles 357 and 358 (12 x 12) and
# the language flags 400 to 408 (32 x 20, bands of colour).
def tutorial_sign(n):
    ink = (30, 40, 70, 255)

    def tri(x, y, x0, right):  # a triangle 12 wide from column x0, pointing right or left
        dx = x - x0 if right else x0 + 11 - x
        return 0 <= dx <= 11 and abs(y - 15.5) <= (11 - dx) * 0.75

    def fn(x, y):
        hit = False
        if n == 1100:  # to the start
            hit = (9 <= x <= 11 and 8 <= y <= 23) or tri(x, y, 12, False)
        elif n == 1101:  # previous frame
            hit = tri(x, y, 10, False) or (20 <= x <= 22 and 8 <= y <= 23)
        elif n == 1102:  # play
            hit = 0 <= x - 10 <= 13 and abs(y - 15.5) <= (13 - (x - 10)) * 0.6
        elif n == 1103:  # pause
            hit = 8 <= y <= 23 and (10 <= x <= 13 or 18 <= x <= 21)
        elif n == 1104:  # next frame
            hit = (9 <= x <= 11 and 8 <= y <= 23) or tri(x, y, 12, True)
        elif n == 1105:  # the frame's score: a note
            hit = ((x - 13) ** 2 / 16.0 + (y - 21) ** 2 / 9.0 <= 1) or (16 <= x <= 17 and 7 <= y <= 21) or \
                (17 <= x <= 21 and 7 <= y <= 9 + (x - 17) // 2)
        elif n == 1106:  # back to the list: three lines
            hit = 9 <= x <= 22 and y in (10, 11, 15, 16, 20, 21)
        elif n == 1107:  # refresh: a ring with a gap
            d = math.hypot(x - 15.5, y - 15.5)
            hit = 6 <= d <= 8.5 and not (x > 15 and y < 13)
            hit = hit or (16 <= x <= 21 and 6 <= y <= 11 and x - 16 >= y - 6)
        elif n == 1108:  # download every video: a down arrow over a bar
            hit = (14 <= x <= 17 and 7 <= y <= 17) or (y >= 15 and y <= 20 and abs(x - 15.5) <= 20 - y) or \
                (8 <= x <= 23 and 23 <= y <= 24)
        elif n == 1113:  # every language: a globe
            d = math.hypot(x - 15.5, y - 15.5)
            hit = 7.5 <= d <= 9 or (d <= 9 and (x in (15, 16) or y in (15, 16)))
        elif n in (1109, 1110):  # not seen: an open eye; seen: the eye with a tick
            e = (x - 15.5) ** 2 / 110.0 + (y - 15.5) ** 2 / 30.0
            hit = 0.75 <= e <= 1.0 or math.hypot(x - 15.5, y - 15.5) <= 3
            if n == 1110:
                return (30, 150, 60, 255) if hit else CLEAR
        elif n in (1111, 1112):  # not downloaded: a cloud outline; downloaded: a filled disc
            d = math.hypot(x - 15.5, y - 15.5)
            if n == 1112:
                return (30, 120, 200, 255) if d <= 9 else CLEAR
            hit = 7.5 <= d <= 9
        return ink if hit else CLEAR
    return fn


def tutorial_ground(n):
    top, bottom, border = {1114: ((215, 215, 215), (200, 200, 200), (170, 170, 170)),
                           1115: ((252, 252, 252), (220, 224, 232), (130, 140, 160)),
                           1116: ((160, 200, 250), (110, 160, 230), (50, 90, 170))}[n]

    def fn(x, y):
        if x == 0 or y == 0 or x == 31 or y == 31:
            return border + (255,)
        t = y / 31.0
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
    return fn


def tutorial_triangle(open_):
    def fn(x, y):
        if open_:
            return INK if 2 <= y <= 8 and abs(x + 0.5 - 6) <= (8 - y) * 0.75 else CLEAR
        return INK if 2 <= x <= 8 and abs(y + 0.5 - 6) <= (8 - x) * 0.75 else CLEAR
    return fn


FLAGS = {400: ("v", [(0, 50, 150), (255, 255, 255), (220, 30, 40)]),
         401: ("x", [(20, 40, 120), (255, 255, 255), (200, 20, 40)]),
         402: ("v", [(0, 140, 70), (255, 255, 255), (210, 30, 40)]),
         403: ("h", [(20, 20, 20), (220, 20, 20), (250, 200, 0)]),
         404: ("h", [(200, 20, 30), (250, 200, 0), (200, 20, 30)]),
         405: ("d", [(255, 255, 255), (200, 20, 40)]),
         406: ("v", [(0, 100, 40), (220, 30, 30), (220, 30, 30)]),
         407: ("h", [(170, 30, 40), (255, 255, 255), (30, 70, 140)]),
         408: ("h", [(0, 120, 50), (255, 255, 255), (20, 20, 20)])}


def flag_icon(n):
    kind, colours = FLAGS[n]

    def fn(x, y):
        if x == 0 or y == 0 or x == 31 or y == 19:
            return (90, 90, 90, 255)
        if kind == "d":
            return colours[1] + (255,) if math.hypot(x - 15.5, y - 9.5) <= 5 else colours[0] + (255,)
        if kind == "x":  # a red cross edged in white on blue
            d = min(abs(x - 15.5), abs(y - 9.5))
            return colours[2 if d <= 2 else 1 if d <= 3.5 else 0] + (255,)
        k = x * 3 // 32 if kind == "v" else y * 3 // 20
        return colours[min(k, len(colours) - 1)] + (255,)
    return fn


def save_tutorials(common):
    for n in list(range(1100, 1114)):
        save(common, "%d.png" % n, 32, 32, tutorial_sign(n))
    for n in (1114, 1115, 1116):
        save(common, "%d.png" % n, 32, 32, tutorial_ground(n))
    save(common, "357.png", 12, 12, tutorial_triangle(False))
    save(common, "358.png", 12, 12, tutorial_triangle(True))
    for n in FLAGS:
        save(common, "%d.png" % n, 32, 20, flag_icon(n))

# The online library's Identity page without a picture (2000, 64 x 64): a grey head and
# shoulders on a pale disc, smoothed over 4 x 4 samples a pixel.
def portrait_icon(x, y):
    def part(px, py):
        if (px - 32) ** 2 + (py - 32) ** 2 > 30.5 ** 2:
            return 0
        head = (px - 32) ** 2 + (py - 24) ** 2 <= 11 ** 2
        shoulders = py >= 40 and ((px - 32) / 21.0) ** 2 + ((py - 58) / 18.0) ** 2 <= 1
        return 2 if head or shoulders else 1
    hits = [part(x + dx / 4.0, y + dy / 4.0) for dx in (0.5, 1.5, 2.5, 3.5) for dy in (0.5, 1.5, 2.5, 3.5)]
    inside = sum(1 for h in hits if h) / 16.0
    if inside == 0:
        return CLEAR
    figure = sum(1 for h in hits if h == 2) / float(sum(1 for h in hits if h))
    disc, ink = (226, 230, 236), (150, 156, 168)
    return tuple(int(d + (i - d) * figure) for d, i in zip(disc, ink)) + (int(255 * inside),)


def main():
    root = sys.argv[1]
    common = os.path.join(root, "Common")
    relief = os.path.join(root, "Relief")
    os.makedirs(common, exist_ok=True)
    os.makedirs(relief, exist_ok=True)
    save(common, "120.png", 8, 11, arrow)
    # The chord grid editor's option buttons: (off, on) pairs, and its "none" button 203.
    # (They share the transport's pictures 134, 135, 142, 143, 147, 148, 153 and 154.)
    save(common, "203.png", 24, 24, glyph(3, False))
    for n in (115, 117, 121):
        save(common, "%d.png" % n, 12, 12, band_icon(n))
    save(common, "8100.png", 21, 21, help_button)
    save(common, "626.png", 24, 24, transport_icon(626))
    for n in (133, 134, 135, 136, 137, 139, 142, 143, 144, 145, 146, 147, 148, 150, 151, 152, 153, 154, 155, 156, 157, 158):
        save(common, "%d.png" % n, 24, 24, play_icon(n))
    save(common, "326.png", 10, 12, marker_icon)
    for n in (140, 141, 341, 342):
        save(common, "%d.png" % n, 24, 14, play_icon(n))
    for n in (861, 862, 863, 864, 1847):
        save(common, "%d.png" % n, 16, 16, row_icon(n))
    save(common, "350.png", 8, 8, list_icon(350))
    save(common, "351.png", 8, 8, list_icon(351))
    save(common, "900.png", 12, 12, list_icon(900))
    save(common, "82.png", 12, 12, browser_icon(82))
    for n in (388, 389):
        save(common, "%d.png" % n, 12, 12, sound_row_icon(n))
    for n in (501, 502):
        save(common, "%d.png" % n, 12, 12, band_row_icon(n))
    for n in (94, 122):
        save(common, "%d.png" % n, 13, 10, staff_shown_icon(n))
    save(common, "505.png", 12, 12, mixer_icon(505))
    for n in (500, 503, 504, 506, 507, 508, 509, 510, 512):
        save(common, "%d.png" % n, 12, 12, header_button_icon(n))
    for n in (700, 701):
        save(common, "%d.png" % n, 20, 20, mixer_icon(n))
    save(common, "305.png", 16, 16, text_style_icon)
    for n in (92, 93):
        save(common, "%d.png" % n, 16, 16, browser_icon(n))
    for n in (324, 325, 824):
        save(common, "%d.png" % n, 16, 16, strip_icon(n))
    for n in (380, 381):
        save(common, "%d.png" % n, 12, 12, split_icon(n))
    for n in range(11000, 11005):
        save(common, "%d.png" % n, 32, 32, editor_icon(n))
    for n in (330, 331, 332, 339):
        save(common, "%d.png" % n, 36, 41, aspect_icon(n))
    for n in (193, 313):
        save(common, "%d.png" % n, 36, 41, palette_icon(n))
    for n in (169, 170, 171, 172, 173, 174, 175, 176, 177, 179):
        save(common, "%d.png" % n, 36, 41, edit_icon(n, 1))
        save(common, "%dx2.png" % n, 72, 82, edit_icon(n, 2))
    for n in (188, 189, 190, 191, 192, 197, 198, 199):
        save(common, "%d.png" % n, 36, 41, object_icon(n, 1))
        save(common, "%dx2.png" % n, 72, 82, object_icon(n, 2))
    for n in list(range(217, 249)) + [273]:
        save(common, "%d.png" % n, 24, 24, menu_icon(n))
    # The text editor's tool buttons besides the menu's, its toggle and its wrap button.
    for n in (264, 265, 266, 811, 271, 859, 392, 393, 337, 338):
        save(common, "%d.png" % n, 24, 24, menu_icon(n))
    for n in (252, 253, 254):
        save(common, "%d.png" % n, 20, 18, style_icon(n))
    for n in (1117, 1118, 1119, 910, 911):
        save(common, "%d.png" % n, 28, 28, tab_icon(n))
    for n in (256, 257, 394):
        save(common, "%d.png" % n, 36, 41, rest_icon(n, 1))
        save(common, "%dx2.png" % n, 72, 82, rest_icon(n, 2))
    for n in (249, 251, 255, 274):
        save(common, "%d.png" % n, 36, 41, duration_icon(n, 1))
        save(common, "%dx2.png" % n, 72, 82, duration_icon(n, 2))
    for n in list(ORIGINS) + [269, 270]:
        save(common, "%d.png" % n, 20, 20, mark_icon(n))
    for n, (size, colour, shape) in HANDLES.items():
        save(common, "%d.png" % n, size, size, handle_icon(size, colour, shape))
    faces = {129: ((250, 250, 250), (214, 214, 214), (150, 150, 150)),
             130: ((190, 190, 190), (225, 225, 225), (110, 110, 110)),
             131: ((255, 255, 255), (228, 236, 248), (110, 140, 200)),
             132: ((180, 195, 220), (215, 225, 240), (80, 110, 170))}
    for n, (top, bottom, border) in faces.items():
        save(relief, "%d.png" % n, 24, 24, face(top, bottom, border, 1))
        save(relief, "%dx2.png" % n, 48, 48, face(top, bottom, border, 2))
    save_launcher(common)
    save_search(common)
    save_tutorials(common)
    save_melody(common)
    save_record(common)
    save_families(common)
    for n in range(307, 313):
        save(common, "%d.png" % n, 32, 24, swing_icon(n))
    for n in range(630, 635):
        save(common, "%d.png" % n, 24, 24, solo_icon(n))
    for n in (624, 625):
        save(common, "%d.png" % n, 24, 24, neck_mode_icon(n))
    save(common, "2000.png", 64, 64, portrait_icon)


if __name__ == "__main__":
    main()
