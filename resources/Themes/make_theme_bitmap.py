#!/usr/bin/env python3
"""Draws the cell sheet of the default theme as a PNG.

Layout: pixel (0, 0) is the transparent colour; (0, 1) and (1, 1) are the marker
colours A and B. Each cell row is a ruler row (runs of A and B from x = 1 giving the
columns) followed by a run of A or B down column 0 giving the row's height.
"""
import struct
import sys
import zlib

CLEAR = (255, 0, 255)
A = (0, 0, 0)
B = (0, 0, 255)
PAPER = (128, 128, 128)


def mix(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


class Cell:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def vgrad(self, x0, y0, x1, y1, top, bottom):
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            self.rect(x0, y, x1, y + 1, mix(top, bottom, t))


# Palette of the look.
ORANGE = (233, 84, 32)
TITLE_ON = ((77, 76, 71), (60, 59, 55))
TITLE_OFF = ((110, 109, 104), (95, 94, 90))
FRAME_ON = (48, 47, 44)
FRAME_OFF = (120, 119, 114)
FACE = ((252, 251, 250), (226, 224, 220))
FACE_PRESSED = ((200, 198, 194), (216, 214, 210))
FACE_HOVER = ((255, 255, 255), (236, 234, 231))
FACE_OFF = ((240, 239, 238), (236, 235, 234))
EDGE = (160, 157, 152)
EDGE_OFF = (200, 198, 195)
WHITE = (255, 255, 255)
DIALOG = (242, 241, 240)
PANE = (224, 224, 224)
TAB_BACK = ((214, 212, 208), (196, 194, 190))
TAB_BACK_OFF = ((226, 225, 223), (214, 213, 211))


def state_face(state):
    return {0: FACE_OFF, 1: FACE, 2: FACE_PRESSED, 4: FACE_HOVER}.get(state, FACE)


def frame_block(cap, mid, face, edge, centre=True, title=None, radius=1, default=False,
                open_bottom=False, accent=None):
    """A 3 x 3 block of cells: caps of size cap, middles of size mid. An open bottom has no
    edge (a front tab runs into its pane); an accent colours the two top rows."""
    top_h = title[0] if title else cap
    rows = []
    for r, h in enumerate((top_h, mid, cap)):
        row = []
        for c, w in enumerate((cap, mid, cap)):
            cell = Cell(w, h)
            row.append(cell)
        rows.append(row)
    # Paint the whole block as one picture, then cut it into the cells.
    W, H = cap * 2 + mid, top_h + mid + cap
    pic = Cell(W, H)
    if title:
        pic.vgrad(0, 0, W, top_h, title[1][0], title[1][1])
        pic.rect(0, top_h, W, H, face[1])
    elif open_bottom:
        pic.vgrad(0, 0, W, H - cap, face[0], face[1])
        pic.rect(0, H - cap, W, H, face[1])
    else:
        pic.vgrad(0, 0, W, H, face[0], face[1])
    line = ORANGE if default else edge
    for x in range(W):
        pic.put(x, 0, line)
        if not open_bottom:
            pic.put(x, H - 1, line)
    for y in range(H):
        pic.put(0, y, line)
        pic.put(W - 1, y, line)
    if default:
        for x in range(1, W - 1):
            pic.put(x, 1, mix(ORANGE, face[0], 0.5))
    if accent:
        for x in range(1, W - 1):
            pic.put(x, 0, accent)
            pic.put(x, 1, accent)
    corners = ((0, 0), (W - 1, 0)) if open_bottom else ((0, 0), (W - 1, 0), (0, H - 1), (W - 1, H - 1))
    for (x, y) in corners[: 4 if radius else 0]:
        pic.put(x, y, CLEAR)
    y0 = 0
    for r, h in enumerate((top_h, mid, cap)):
        x0 = 0
        for c, w in enumerate((cap, mid, cap)):
            cell = rows[r][c]
            if not (r == 1 and c == 1 and not centre):
                for y in range(h):
                    for x in range(w):
                        cell.px[y][x] = pic.px[y0 + y][x0 + x]
            x0 += w
        y0 += h
    return rows


def disc(cell, size, edge, face):
    """A round face with a one-pixel edge filling the cell."""
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d <= c + 0.2:
                cell.put(x, y, edge if d > c - 0.9 else mix(face[0], face[1], y / size))


def glyph(kind, state, size=13):
    cell = Cell(size, size)
    on = state != 0
    edge = EDGE if on else EDGE_OFF
    face = state_face(state)
    if kind in (33, 34, 35):  # check box off, on, mixed
        cell.vgrad(0, 0, size, size, face[0], face[1])
        cell.rect(0, 0, size, 1, edge)
        cell.rect(0, size - 1, size, size, edge)
        cell.rect(0, 0, 1, size, edge)
        cell.rect(size - 1, 0, size, size, edge)
        mark = ORANGE if on else EDGE_OFF
        if kind == 34:
            for i in range(3, size - 3):
                j = size - 4 - (i - 3) if i > 5 else 6 + (i - 3)
                j = 7 + (i - 3) if i <= 5 else 9 - (i - 5)
                cell.rect(i, j - 1, i + 1, j + 1, mark)
        elif kind == 35:
            cell.rect(3, size // 2 - 1, size - 3, size // 2 + 1, mark)
    elif kind in (36, 37):  # radio off, on
        disc(cell, size, edge, face)
        if kind == 37:
            c = (size - 1) / 2
            for y in range(size):
                for x in range(size):
                    if ((x - c) ** 2 + (y - c) ** 2) ** 0.5 <= 2.4:
                        cell.put(x, y, ORANGE if on else EDGE_OFF)
    elif kind == 38:  # popup arrow
        cell = Cell(9, 13)
        for i in range(4):
            cell.rect(1 + i, 2 + i, 8 - i, 3 + i, FRAME_ON if on else EDGE_OFF)
            cell.rect(1 + i, 10 - i, 8 - i, 11 - i, FRAME_ON if on else EDGE_OFF)
    elif kind == 39:  # menu bar
        cell = Cell(16, 24)
        cell.vgrad(0, 0, 16, 24, (67, 66, 61), (56, 55, 51))
    elif kind == 40:  # selected menu item
        cell = Cell(16, 20)
        cell.vgrad(0, 0, 16, 20, (240, 119, 70), ORANGE)
    elif kind in (28, 29, 30, 31):  # close, zoom, collapse, alternate zoom
        cell = Cell(16, 14)
        c = 6.5
        base = ORANGE if kind == 28 else (124, 123, 118)
        if state == 0:
            base = (140, 139, 134)
        if state == 2:
            base = mix(base, (0, 0, 0), 0.25)
        if state == 4:
            base = mix(base, (255, 255, 255), 0.2)
        for y in range(14):
            for x in range(14):
                if ((x - c) ** 2 + (y - c) ** 2) ** 0.5 <= c:
                    cell.put(x + 1, y, base)
        sign = (255, 255, 255)
        if kind == 28:
            for i in range(4, 10):
                cell.put(i + 1, i, sign)
                cell.put(14 - i, i, sign)
        elif kind == 31:
            cell.rect(4, 6, 12, 8, sign)
        else:
            cell.rect(4, 4, 12, 5, sign)
            cell.rect(4, 9, 12, 10, sign)
            cell.rect(4, 4, 5, 10, sign)
            cell.rect(11, 4, 12, 10, sign)
    else:  # arrows, thumbs and small parts
        cell = Cell(size + 2, size + 2)
        cell.vgrad(0, 0, size + 2, size + 2, face[0], face[1])
        cell.rect(0, 0, size + 2, 1, edge)
        cell.rect(0, size + 1, size + 2, size + 2, edge)
        cell.rect(0, 0, 1, size + 2, edge)
        cell.rect(size + 1, 0, size + 2, size + 2, edge)
    return cell


GROOVE = ((214, 212, 208), (230, 228, 225))


def transpose(cell):
    out = Cell(cell.h, cell.w)
    for y in range(cell.h):
        for x in range(cell.w):
            out.px[x][y] = cell.px[y][x]
    return out


def bar_piece(piece, state, thumb, n=15):
    """A horizontal scroll-bar piece: 'l', 'm' or 'r' of the track or of the thumb."""
    cell = Cell(n, n)
    on = state != 0
    if thumb:
        face = state_face(state if on else 0)
        edge = EDGE if on else EDGE_OFF
        y0, y1 = 1, n - 1
    else:
        face = GROOVE if on else (FACE_OFF[1], FACE_OFF[1])
        edge = EDGE_OFF
        y0, y1 = 0, n
    cell.vgrad(0, y0, n, y1, face[0], face[1])
    cell.rect(0, y0, n, y0 + 1, edge)
    cell.rect(0, y1 - 1, n, y1, edge)
    if piece == 'l':
        cell.rect(0, y0, 1, y1, edge)
        if thumb:
            cell.put(0, y0, CLEAR)
            cell.put(0, y1 - 1, CLEAR)
    if piece == 'r':
        cell.rect(n - 1, y0, n, y1, edge)
        if thumb:
            cell.put(n - 1, y0, CLEAR)
            cell.put(n - 1, y1 - 1, CLEAR)
    return cell


def progress_piece(piece, fill, n=15):
    """A progress-bar piece, 'l', 'm' or 'r': the groove of the track, or the orange fill.
    Middles are the same in every column, so they stretch and tile without seams."""
    cell = Cell(n, n)
    if fill:
        face, edge = ((244, 140, 100), ORANGE), mix(ORANGE, (0, 0, 0), 0.2)
    else:
        face, edge = GROOVE, EDGE
    cell.vgrad(0, 0, n, n, face[0], face[1])
    cell.rect(0, 0, n, 1, edge)
    cell.rect(0, n - 1, n, n, edge)
    if piece == 'l':
        cell.rect(0, 0, 1, n, edge)
    if piece == 'r':
        cell.rect(n - 1, 0, n, n, edge)
    return cell


def grip(state):
    cell = Cell(7, 7)
    colour = EDGE if state else EDGE_OFF
    for x in (1, 3, 5):
        cell.rect(x, 1, x + 1, 6, colour)
    return cell


def arrow(direction, state, n=15):
    """Scroll-bar arrow: 0 up, 1 down, 2 left, 3 right."""
    cell = Cell(n, n)
    on = state != 0
    face = state_face(state)
    cell.vgrad(0, 0, n, n, face[0], face[1])
    edge = EDGE if on else EDGE_OFF
    cell.rect(0, 0, n, 1, edge)
    cell.rect(0, n - 1, n, n, edge)
    cell.rect(0, 0, 1, n, edge)
    cell.rect(n - 1, 0, n, n, edge)
    ink = (ORANGE if state == 2 else FRAME_ON) if on else EDGE_OFF
    for i in range(4):
        row = 5 + i
        for x in range(7 - i, 8 + i):
            cell.put(x, row, ink)
    if direction == 1:
        cell.px.reverse()
    elif direction in (2, 3):
        cell = transpose(cell)
        if direction == 3:
            for row in cell.px:
                row.reverse()
    return cell


def slider_track(piece, n=15):
    cell = Cell(n, n)
    c = n // 2
    cell.rect(0, c - 2, n, c + 2, GROOVE[0])
    cell.rect(0, c - 2, n, c - 1, EDGE)
    cell.rect(0, c + 1, n, c + 2, EDGE_OFF)
    if piece == 'l':
        cell.rect(0, c - 2, 1, c + 2, CLEAR)
    if piece == 'r':
        cell.rect(n - 1, c - 2, n, c + 2, CLEAR)
    return cell


def knob(state, n=15):
    cell = Cell(n, n)
    face = state_face(state)
    edge = EDGE if state else EDGE_OFF
    disc(cell, n, edge, face)
    if state:
        cell.rect(6, 6, 9, 9, ORANGE)
    return cell


def grow_box(n=15):
    """Three diagonal ridges in the bottom-right corner."""
    cell = Cell(n, n)
    for k in (4, 8, 12):
        for i in range(k):
            cell.put(n - k + i, n - 1 - i, EDGE)
    return cell


def layer_cells(cell):
    """The two layer cells of an icon row: nothing painted (white inverted, black)."""
    return [Cell(cell.w, cell.h, WHITE), Cell(cell.w, cell.h, (0, 0, 0))]


def icon_row(kind, states):
    cells = [glyph(kind, s) for s in states]
    return cells + layer_cells(cells[0])


def brush(colour, texture):
    cell = Cell(32, 32)
    for y in range(32):
        for x in range(32):
            d = 3 if texture and (x * 7 + y * 3) % 11 == 0 else 0
            cell.put(x, y, tuple(max(0, v - d) for v in colour))
    return cell


def build_rows():
    rows = {}
    for k in range(5):
        rows[1 + k] = icon_row(33 + k, (0, 1, 2, 4))
    rows[6] = icon_row(39, (3, 0, 1, 4))
    rows[7] = icon_row(40, (1,))
    for i, k in enumerate((31, 29, 28, 30)):
        rows[8 + i] = icon_row(k, (0, 1, 2, 4))
    rows[12] = [grow_box(), Cell(15, 15, DIALOG)]
    for k in range(4):
        cells = [arrow(k, st) for st in (0, 1, 2, 4)]
        rows[13 + k] = cells + layer_cells(cells[0])
    # Thumbs: rows of top (left), middle, bottom (right) and grip for one variant.
    for i, st in enumerate((0, 1, 2, 4)):
        horizontal = [bar_piece(p, st, True) for p in 'lmr'] + [grip(st)]
        rows[24 + i] = horizontal
        rows[17 + i] = [transpose(c) for c in horizontal]
    # Tracks: horizontal caps and middle, inactive then active; vertical pieces by row.
    rows[28] = [bar_piece(p, a, False) for a in (0, 1) for p in 'lmr']
    for i, p in enumerate('lmr'):
        rows[21 + i] = [transpose(bar_piece(p, a, False)) for a in (0, 1)]
        rows[30 + i] = [transpose(slider_track(p))]
    rows[29] = [knob(st) for st in (0, 1, 2, 4)]
    rows[33] = [knob(st) for st in (0, 1, 2, 4)]
    rows[34] = [slider_track(p) for p in 'lmr']

    def put_blocks(row, blocks):
        for r in range(3):
            rows[row + r] = [c for b in blocks for c in b[r]]

    for k in range(10):
        utility = k in (8, 9)
        title = None if k in (5, 6, 7) else ((16 if utility else 24), TITLE_OFF)
        title_on = None if title is None else (title[0], TITLE_ON)
        blocks = [frame_block(4, 8, (DIALOG, DIALOG), FRAME_OFF, False, title),
                  frame_block(4, 8, (DIALOG, DIALOG), FRAME_ON, False, title_on)]
        if k == 9:
            # The utility frame whose title strip runs down the left side.
            blocks = [[[transpose(b[c][r]) for c in range(3)] for r in range(3)] for b in blocks]
        put_blocks(35 + 3 * k, blocks)

    def masks(cap, mid):
        inverted = frame_block(cap, mid, (WHITE, WHITE), WHITE, True, radius=0)
        plain = frame_block(cap, mid, ((0, 0, 0), (0, 0, 0)), (0, 0, 0), True, radius=0)
        return [inverted, plain]

    field = ((WHITE, WHITE))
    put_blocks(65, [frame_block(3, 8, field, EDGE_OFF, False),
                    frame_block(3, 8, field, EDGE, False)] + masks(3, 8))
    put_blocks(68, [frame_block(3, 8, field, EDGE_OFF, False),
                    frame_block(3, 8, field, EDGE, False)] + masks(3, 8))
    put_blocks(71, [frame_block(3, 8, field, ORANGE, False)] + masks(3, 8))
    put_blocks(74, [frame_block(4, 8, (DIALOG, DIALOG), EDGE, False)] + masks(4, 8))
    for i, s in enumerate((0, 1, 2, 4, 5)):
        put_blocks(77 + 3 * i, [frame_block(5, 12, state_face(s), EDGE if s else EDGE_OFF,
                                            True, default=(s == 5))])
    put_blocks(92, masks(5, 12))
    put_blocks(95, [frame_block(5, 12, state_face(s), EDGE if s else EDGE_OFF, True)
                    for s in (0, 1, 2, 4)] + masks(5, 12))
    rows[98] = icon_row(38, (0, 1, 2, 4))
    put_blocks(99, [frame_block(4, 12, state_face(s), EDGE if s else EDGE_OFF, True)
                    for s in (0, 1, 2, 4, 1)] + masks(4, 12))
    # Tabs: the front one light, open into its pane (grey 0xE000) under an orange accent;
    # the ones behind it darker and closed.
    put_blocks(102, [frame_block(5, 10, (FACE_OFF[0], PANE), EDGE_OFF, True, open_bottom=True),
                     frame_block(5, 10, (WHITE, PANE), EDGE, True, open_bottom=True, accent=ORANGE)]
               + masks(5, 10))
    put_blocks(105, [frame_block(5, 10, TAB_BACK_OFF, EDGE_OFF, True),
                     frame_block(5, 10, TAB_BACK, EDGE, True)] + masks(5, 10))
    for i, colour in enumerate((DIALOG, DIALOG, (237, 236, 235), WHITE, (247, 246, 245))):
        rows[108 + i] = [brush(colour, i < 3)]
    for r, fill in ((113, False), (114, True)):
        base = [progress_piece(p, fill) for p in 'lmr']
        rows[r] = base + [Cell(c.w, c.h, WHITE) for c in base] + [Cell(c.w, c.h, (0, 0, 0)) for c in base]
    rows[115] = [glyph(0, 1)]
    return [rows[r] for r in range(1, 116)]


def sheet(rows):
    width = 1 + max(sum(c.w for c in row) for row in rows)
    height = 2 + sum(1 + max(c.h for c in row) for row in rows)
    img = [[PAPER] * width for _ in range(height)]
    img[0][0] = CLEAR
    img[1][0], img[1][1] = A, B
    y = 2
    for n, row in enumerate(rows):
        x = 1
        for m, cell in enumerate(row):
            for i in range(cell.w):
                img[y][x + i] = A if m % 2 == 0 else B
            x += cell.w
        y += 1
        h = max(c.h for c in row)
        x = 1
        for cell in row:
            for j in range(h):
                for i in range(cell.w):
                    img[y + j][x + i] = cell.px[j][i] if j < cell.h else CLEAR
            x += cell.w
        for j in range(h):
            img[y + j][0] = A if n % 2 == 0 else B
        y += h
    return img


def write_png(path, img):
    h, w = len(img), len(img[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in img)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    write_png(sys.argv[1], sheet(build_rows()))
