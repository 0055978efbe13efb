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
    for name, colour in EXTENSIONS.items():
        extension(name, colour).save(folder_out, "ext." + name)


if __name__ == "__main__":
    main()
