#!/usr/bin/env python3
"""Draws the standard dialogs' named pictures into a folder (the "Picts" folder of the
toolkit's system files): folder, drive and file symbols, the application icon, button
icons and one page icon per file extension ("ext.vor.png" is the picture "ext.vor"); with a
second folder (the system files' own), the alerts' icons "SysIcnError.png", "SysIcnInfo.png",
"SysIcnWarning.png" and "SysIcnQuestion.png"."""
import os
import sys

# The PNG writer of the installed picture sets (no bytecode left in the source folder).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Icons"))
from make_icons import png  # noqa: E402


CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [CLEAR] * (w * h)

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def rect(self, l, t, r, b, c):
        for y in range(t, b):
            for x in range(l, r):
                self.put(x, y, c)

    def frame(self, l, t, r, b, c, pen=1):
        self.rect(l, t, r, t + pen, c)
        self.rect(l, b - pen, r, b, c)
        self.rect(l, t, l + pen, b, c)
        self.rect(r - pen, t, r, b, c)

    def disc(self, cx, cy, radius, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, pen=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1) * 2
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            self.rect(int(x), int(y), int(x) + pen, int(y) + pen, c)

    def save(self, folder, name):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png(self.w, self.h, self.px))


# 3 x 5 letters, rows top first, '#' for ink.
LETTERS = {
    "A": ["###", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": ["###", "#..", "#..", "#..", "###"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "F": ["###", "#..", "##.", "#..", "#.."], "G": ["###", "#..", "#.#", "#.#", "###"],
    "I": ["###", ".#.", ".#.", ".#.", "###"], "K": ["#.#", "#.#", "##.", "#.#", "#.#"],
    "L": ["#..", "#..", "#..", "#..", "###"], "M": ["#.#", "###", "###", "#.#", "#.#"],
    "N": ["##.", "#.#", "#.#", "#.#", "#.#"], "O": ["###", "#.#", "#.#", "#.#", "###"],
    "P": ["###", "#.#", "###", "#..", "#.."], "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": ["###", "#..", "###", "..#", "###"], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"], "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
    "W": ["#.#", "#.#", "###", "###", "#.#"], "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"], "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"], "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "###"],
    "%": ["#.#", "..#", ".#.", "#..", "#.#"],
}


def text(canvas, word, left, top, scale, c):
    for i, letter in enumerate(word):
        for row, bits in enumerate(LETTERS[letter]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    x = left + (i * 4 + col) * scale
                    canvas.rect(x, top + row * scale, x + scale, top + (row + 1) * scale, c)


FOLDER = (236, 188, 80, 255)
FOLDER_DARK = (176, 128, 40, 255)
PAGE = (250, 250, 250, 255)
EDGE = (120, 120, 120, 255)
INK = (40, 40, 40, 255)


def folder(size):
    c = Canvas(size, size)
    s = size / 16.0
    c.rect(int(1 * s), int(3 * s), int(7 * s), int(5 * s), FOLDER_DARK)
    c.rect(int(1 * s), int(5 * s), int(15 * s), int(14 * s), FOLDER)
    c.frame(int(1 * s), int(5 * s), int(15 * s), int(14 * s), FOLDER_DARK, max(1, int(s)))
    return c


def drive(size):
    c = Canvas(size, size)
    s = size / 16.0
    c.rect(int(1 * s), int(5 * s), int(15 * s), int(12 * s), (190, 190, 196, 255))
    c.frame(int(1 * s), int(5 * s), int(15 * s), int(12 * s), (90, 90, 100, 255), max(1, int(s)))
    c.disc(12.5 * s, 8.5 * s, 1.2 * s, (40, 200, 60, 255))
    return c


def page(size, fold_colour=EDGE):
    c = Canvas(size, size)
    s = size / 16.0
    c.rect(int(3 * s), int(1 * s), int(13 * s), int(15 * s), PAGE)
    c.frame(int(3 * s), int(1 * s), int(13 * s), int(15 * s), EDGE, max(1, int(s)))
    c.rect(int(10 * s), int(1 * s), int(13 * s), int(4 * s), fold_colour)
    return c


def check(size, colour):
    c = Canvas(size, size)
    c.line(3, 8, 6, 11, colour, 2)
    c.line(6, 11, 12, 4, colour, 2)
    return c


def cross(size, colour):
    c = Canvas(size, size)
    c.line(4, 4, 11, 11, colour, 2)
    c.line(11, 4, 4, 11, colour, 2)
    return c


def gear(size):
    c = Canvas(size, size)
    c.disc(8, 8, 6, (110, 110, 120, 255))
    c.disc(8, 8, 2.5, CLEAR)
    for x, y in ((7, 0), (7, 14), (0, 7), (14, 7)):
        c.rect(x, y, x + 2, y + 2, (110, 110, 120, 255))
    return c


def printer(size):
    c = Canvas(size, size)
    c.rect(4, 1, 12, 6, PAGE)
    c.frame(4, 1, 12, 6, EDGE)
    c.rect(1, 6, 15, 12, (150, 150, 160, 255))
    c.frame(1, 6, 15, 12, (70, 70, 80, 255))
    c.rect(4, 10, 12, 15, PAGE)
    c.frame(4, 10, 12, 15, EDGE)
    return c


def eps(size):
    c = page(size, (200, 60, 60, 255))
    text(c, "P", 6, 6, 1, (200, 60, 60, 255))
    return c


def font(size):
    c = Canvas(size, size)
    text(c, "A", 3, 1, 3, INK)
    return c


def colour_wheel(size):
    c = Canvas(size, size)
    colours = [(230, 60, 60, 255), (240, 200, 40, 255), (60, 180, 80, 255), (60, 110, 220, 255)]
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
            if dx * dx + dy * dy <= (size / 2 - 1) ** 2:
                c.put(x, y, colours[(dx >= 0) * 2 + (dy >= 0)])
    return c


def app_icon(size):
    c = Canvas(size, size)
    c.rect(4, 4, size - 4, size - 4, PAGE)
    c.frame(4, 4, size - 4, size - 4, EDGE, 2)
    for i in range(5):  # a staff
        y = 18 + i * 6
        c.rect(10, y, size - 10, y + 1, INK)
    c.disc(26, 39, 4, INK)  # a note on it
    c.rect(29, 18, 31, 39, INK)
    return c


EXTENSIONS = {
    "vor": (60, 110, 220, 255), "mus": (60, 110, 220, 255), "mid": (150, 70, 200, 255),
    "kar": (150, 70, 200, 255), "xml": (230, 120, 30, 255), "abc": (230, 120, 30, 255),
    "wav": (40, 160, 120, 255), "aif": (40, 160, 120, 255), "png": (200, 60, 120, 255),
    "pdf": (200, 40, 40, 255), "svg": (200, 60, 120, 255), "txt": (110, 110, 110, 255),
}


def extension(name, colour):
    c = page(64, colour)
    c.rect(16, 36, 48, 52, colour)
    text(c, name.upper(), 19, 39, 2, PAGE)
    return c


WHITE = (255, 255, 255, 255)


def triangle(c, colour, edge):
    """A triangle standing on its base, pointing up, filling the canvas."""
    for y in range(2, c.h - 2):
        half = (y - 2) * (c.w - 4) / (2.0 * (c.h - 5))
        left, right = int(c.w / 2.0 - half), int(c.w / 2.0 + half + 0.5)
        c.rect(left, y, right, y + 1, edge)
        if y < c.h - 5:
            c.rect(left + 3, y, right - 3, y + 1, colour)


def alert_warning(size):
    c = Canvas(size, size)
    triangle(c, (250, 200, 40, 255), (150, 110, 10, 255))
    s = size / 64.0
    c.rect(int(29 * s), int(22 * s), int(35 * s), int(44 * s), INK)
    c.rect(int(29 * s), int(48 * s), int(35 * s), int(54 * s), INK)
    return c


def alert_error(size):
    c = Canvas(size, size)
    c.disc(size / 2.0, size / 2.0, size / 2.0 - 2, (150, 20, 20, 255))
    c.disc(size / 2.0, size / 2.0, size / 2.0 - 4, (220, 50, 40, 255))
    s = size / 64.0
    c.line(int(20 * s), int(20 * s), int(40 * s), int(40 * s), WHITE, int(6 * s))
    c.line(int(40 * s), int(20 * s), int(20 * s), int(40 * s), WHITE, int(6 * s))
    return c


def alert_info(size, question=False):
    c = Canvas(size, size)
    c.disc(size / 2.0, size / 2.0, size / 2.0 - 2, (20, 70, 150, 255))
    c.disc(size / 2.0, size / 2.0, size / 2.0 - 4, (50, 120, 210, 255))
    s = size / 64.0
    if question:
        c.rect(int(22 * s), int(14 * s), int(42 * s), int(20 * s), WHITE)
        c.rect(int(36 * s), int(14 * s), int(42 * s), int(32 * s), WHITE)
        c.rect(int(29 * s), int(28 * s), int(42 * s), int(34 * s), WHITE)
        c.rect(int(29 * s), int(28 * s), int(35 * s), int(40 * s), WHITE)
        c.rect(int(29 * s), int(45 * s), int(35 * s), int(51 * s), WHITE)
    else:
        c.rect(int(29 * s), int(13 * s), int(35 * s), int(19 * s), WHITE)
        c.rect(int(29 * s), int(24 * s), int(35 * s), int(50 * s), WHITE)
        c.rect(int(25 * s), int(24 * s), int(35 * s), int(28 * s), WHITE)
        c.rect(int(25 * s), int(47 * s), int(39 * s), int(51 * s), WHITE)
    return c


ACCENT = (40, 110, 200, 255)


def sheet(c, l, t, r, b):
    c.rect(l, t, r, b, PAGE)
    c.frame(l, t, r, b, EDGE)


def default_printer(size):
    c = printer(size)
    c.disc(12.5, 3.5, 3, (30, 150, 60, 255))
    return c


def paper_size(size):
    c = Canvas(size, size)
    sheet(c, 6, 2, 18, 22)
    c.line(2, 3, 2, 21, ACCENT)
    c.line(6, 23, 18, 23, ACCENT)
    return c


def orientation(size, landscape):
    c = Canvas(size, size)
    if landscape:
        sheet(c, 1, 5, 23, 19)
        c.rect(4, 9, 20, 10, INK)
        c.rect(4, 13, 20, 14, INK)
    else:
        sheet(c, 5, 1, 19, 23)
        c.rect(8, 6, 16, 7, INK)
        c.rect(8, 10, 16, 11, INK)
    return c


def margins(size):
    c = Canvas(size, size)
    sheet(c, 4, 1, size - 4, size - 1)
    for x in range(8, size - 8, 2):
        c.put(x, 6, ACCENT)
        c.put(x, size - 7, ACCENT)
    for y in range(6, size - 6, 2):
        c.put(8, y, ACCENT)
        c.put(size - 9, y, ACCENT)
    return c


def scale(size):
    c = Canvas(size, size)
    c.disc(9, 9, 7, (90, 90, 100, 255))
    c.disc(9, 9, 5, PAGE)
    c.line(14, 14, 21, 21, (90, 90, 100, 255), 3)
    return c


def copies(size):
    c = Canvas(size, size)
    sheet(c, 8, 1, 21, 17)
    sheet(c, 3, 6, 16, 22)
    text(c, "2", 8, 11, 1, INK)
    return c


def page_range(size):
    c = Canvas(size, size)
    sheet(c, 2, 4, 11, 16)
    sheet(c, 13, 4, 22, 16)
    text(c, "1", 5, 8, 1, INK)
    text(c, "3", 16, 8, 1, INK)
    c.line(3, 20, 21, 20, ACCENT)
    c.rect(3, 18, 4, 22, ACCENT)
    c.rect(20, 18, 21, 22, ACCENT)
    return c


def both_sides(size):
    c = Canvas(size, size)
    sheet(c, 9, 2, 21, 20)
    sheet(c, 3, 4, 15, 22)
    text(c, "2", 11, 4, 1, (150, 150, 150, 255))
    text(c, "1", 7, 9, 1, INK)
    return c


def switch(size):
    c = Canvas(size, size)
    c.line(3, 8, 19, 8, INK)
    c.line(15, 4, 19, 8, INK)
    c.line(15, 12, 19, 8, INK)
    c.line(5, 16, 21, 16, INK)
    c.line(5, 16, 9, 12, INK)
    c.line(5, 16, 9, 20, INK)
    return c


def page_set(width, height, digits):
    c = Canvas(width, height)
    for i, d in enumerate(digits):
        left = 1 + i * 11
        sheet(c, left, 2, left + 10, height - 2)
        text(c, d, left + 4, height // 2 - 2, 1, INK)
    return c


def pages_per_sheet(size, n):
    c = Canvas(size, size)
    sheet(c, 3, 1, 21, 23)
    cols = {1: 1, 2: 1, 4: 2, 16: 4}[n]
    rows = n // cols
    w, h = 16 // cols, 20 // rows
    for row in range(rows):
        for col in range(cols):
            l, t = 4 + col * w, 2 + row * h
            c.rect(l + 1, t + 1, l + w - 1, t + h - 1, (200, 210, 230, 255))
    return c


def check_box(size, checked):
    c = Canvas(size, size)
    c.rect(2, 2, 14, 14, WHITE)
    c.frame(2, 2, 14, 14, (90, 90, 100, 255))
    if checked:
        c.line(4, 8, 7, 11, (30, 150, 60, 255), 2)
        c.line(7, 11, 12, 4, (30, 150, 60, 255), 2)
    return c


def print_pictures(folder_out):
    default_printer(16).save(folder_out, "defprt")
    paper_size(24).save(folder_out, "prpgsize")
    orientation(24, False).save(folder_out, "prportrait")
    orientation(24, True).save(folder_out, "prlandscape")
    margins(40).save(folder_out, "prmargins")
    scale(24).save(folder_out, "prscale")
    copies(24).save(folder_out, "prcopies")
    page_range(24).save(folder_out, "prrange")
    both_sides(24).save(folder_out, "prbothsides")
    switch(24).save(folder_out, "switch")
    sets = {0: "123", 1: "135", 2: "246"}
    for page_set_number, digits in sets.items():
        for order in (0, 1):
            shown = digits if order == 0 else digits[::-1]
            page_set(34, 24, shown).save(folder_out, "prpages%d-%d" % (page_set_number, order))
    for n in (1, 2, 4, 16):
        pages_per_sheet(24, n).save(folder_out, "prmult%d" % n)
    check_box(16, True).save(folder_out, "checkok")
    check_box(16, False).save(folder_out, "checkno")


def main():
    folder_out = sys.argv[1]
    if len(sys.argv) > 2:
        system = sys.argv[2]
        os.makedirs(system, exist_ok=True)
        alert_error(64).save(system, "SysIcnError")
        alert_info(64).save(system, "SysIcnInfo")
        alert_warning(64).save(system, "SysIcnWarning")
        alert_info(64, question=True).save(system, "SysIcnQuestion")
    os.makedirs(folder_out, exist_ok=True)
    folder(16).save(folder_out, "folder")
    folder(64).save(folder_out, "folder-big")
    drive(16).save(folder_out, "drive")
    drive(64).save(folder_out, "drive-big")
    page(16).save(folder_out, "file")
    app_icon(64).save(folder_out, "appicon")
    check(16, (30, 150, 60, 255)).save(folder_out, "btok")
    cross(16, (200, 50, 50, 255)).save(folder_out, "btcancel")
    gear(16).save(folder_out, "btsetup")
    eps(16).save(folder_out, "bteps")
    printer(16).save(folder_out, "prt")
    font(16).save(folder_out, "font")
    colour_wheel(16).save(folder_out, "color")
    print_pictures(folder_out)
    for name, colour in EXTENSIONS.items():
        extension(name, colour).save(folder_out, "ext." + name)


if __name__ == "__main__":
    main()
