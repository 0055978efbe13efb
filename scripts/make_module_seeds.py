#!/usr/bin/env python3
"""Writes the seed modules of the MOD and S3M fuzz entry points (tests/corpus/mod_file and
tests/corpus/s3m_file): small files made here, each using the commands the readers act on."""

import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def mod(signature, channels, samples, orders, cells, song_length=None):
    """samples: (name, bytes, finetune, volume, loop start words, loop words); cells:
    {(pattern, row, channel): (sample, period, command, param)}."""
    n = 15 if signature is None else 31
    out = bytearray(b"seed module".ljust(20, b"\0"))
    for i in range(n):
        name, data, fine, vol, ls, ll = samples[i] if i < len(samples) else ("", b"", 0, 0, 0, 0)
        out += name.encode().ljust(22, b"\0")[:22]
        out += struct.pack(">HBBHH", (len(data) + 1) // 2, fine & 15, vol, ls, ll)
    out += bytes([len(orders) if song_length is None else song_length, 127])
    out += bytes(orders + [0] * (128 - len(orders)))
    if signature is not None:
        out += signature.encode()
    for p in range(max(orders) + 1):
        for r in range(64):
            for c in range(channels):
                s, per, cmd, prm = cells.get((p, r, c), (0, 0, 0, 0))
                out += bytes([(s & 0xF0) | (per >> 8 & 15), per & 255, (s & 15) << 4 | cmd, prm])
    for name, data, *_ in samples[:n]:
        out += data + (b"\0" if len(data) % 2 else b"")
    return bytes(out)


def s3m(orders, instruments, patterns, fmt=2, gv=64, speed=6, tempo=125):
    """instruments: dicts (type, name, data, right, volume, flags, c4, loop); patterns: lists
    of rows, each a list of (channel, note, instrument, volume, command letter, info)."""
    head = bytearray(96)
    head[0:8] = b"seed s3m"
    head[28] = 0x1A
    head[29] = 16
    struct.pack_into("<HHHHHH", head, 32, len(orders), len(instruments), len(patterns), 0, 0x1320, fmt)
    head[44:48] = b"SCRM"
    head[48:51] = bytes([gv, speed, tempo])
    head[51] = 0xB0
    for c in range(32):
        head[64 + c] = c if c < 8 else 255
    out = head + bytes(orders)
    ptrs = len(out)
    out += bytes(2 * (len(instruments) + len(patterns)))

    def align():
        while len(out) % 16:
            out.append(0)

    headers = []
    for i in range(len(instruments)):
        align()
        headers.append(len(out))
        struct.pack_into("<H", out, ptrs + 2 * i, len(out) // 16)
        out.extend(bytes(80))
    for i, ins in enumerate(instruments):
        align()
        at = len(out) // 16
        data = ins.get("data", b"")
        out.extend(data + ins.get("right", b""))
        h = headers[i]
        out[h] = ins.get("type", 1)
        out[h + 1:h + 13] = b"seed.raw".ljust(12, b"\0")
        out[h + 13] = at >> 16
        lb, le = ins.get("loop", (0, 0))
        struct.pack_into("<HIIIB", out, h + 14, at & 0xFFFF, len(data), lb, le, ins.get("volume", 64))
        out[h + 31] = ins.get("flags", 0)
        struct.pack_into("<I", out, h + 32, ins.get("c4", 8363))
        out[h + 48:h + 76] = ins.get("name", "").encode().ljust(28, b"\0")[:28]
        out[h + 76:h + 80] = b"SCRS"
    for p, rows in enumerate(patterns):
        align()
        struct.pack_into("<H", out, ptrs + 2 * (len(instruments) + p), len(out) // 16)
        start = len(out)
        out.extend(b"\0\0")
        for r in range(64):
            for ch, note, ins, vol, cmd, info in (rows[r] if r < len(rows) else []):
                w = ch
                body = b""
                if note is not None:
                    w |= 0x20
                    body += bytes([note, ins])
                if vol is not None:
                    w |= 0x40
                    body += bytes([vol])
                if cmd is not None:
                    w |= 0x80
                    body += bytes([ord(cmd) - 64, info])
                out.append(w)
                out.extend(body)
            out.append(0)
        struct.pack_into("<H", out, start, len(out) - start)
    return bytes(out)


def wave(n, first=0):
    return bytes(((first + k * 7) % 256) for k in range(n))


def main():
    seeds_mod = {
        "mk_loop_jump.mod": mod("M.K.", 4, [("Lead", wave(200), 0, 48, 40, 20), ("Bass", wave(64, 9), -3, 64, 0, 0)],
                                [0, 1, 0],
                                {(0, 0, 0): (1, 428, 0xF, 3), (0, 4, 0): (1, 404, 0xE, 0x60), (0, 8, 1): (2, 856, 0xE, 0x62),
                                 (0, 9, 2): (1, 381, 0xE, 0xD2), (0, 12, 3): (2, 0, 0xE, 0xE1), (0, 20, 0): (0, 0, 0xB, 2),
                                 (1, 0, 0): (1, 214, 0xA, 0x0F), (1, 3, 1): (0, 0, 0xC, 20), (1, 5, 2): (2, 1712, 0xE, 0xC3),
                                 (1, 10, 0): (0, 0, 0xD, 0x32), (1, 11, 0): (0, 0, 0xF, 0x8C)}),
        "flt8.mod": mod("FLT8", 8, [("Eight", wave(100), 7, 64, 0, 0)], [0],
                        {(0, r, r % 8): (1, 113 + 16 * r, 0xF, 1 if r == 0 else 0) for r in range(0, 64, 5)}),
        "12ch.mod": mod("12CH", 12, [("Twelve", wave(80), -8, 64, 10, 30)], [0],
                        {(0, 2, 11): (1, 428, 0, 0), (0, 6, 5): (1, 27, 0xD, 0x70)}),
        "fifteen.mod": mod(None, 4, [("Old", wave(120), 0, 32, 0, 0), ("Tiny", b"\1\2", 0, 64, 0, 0), ("After", wave(90, 3), 0, 64, 0, 0)],
                           [0], {(0, 0, 0): (1, 428, 0, 0), (0, 1, 1): (3, 320, 0, 0)}),
    }
    seeds_s3m = {
        "commands.s3m": s3m([254, 0, 1, 255, 0],
                            [{"name": "Piano", "data": wave(128), "loop": (16, 200), "flags": 1},
                             {"name": "", "data": wave(64, 5), "right": wave(64, 40), "flags": 2, "c4": 0},
                             {"type": 0}],
                            [[[(0, 0x40, 1, 40, "A", 3)], [(1, 0x52, 2, None, "T", 150)], [(0, 254, 0, None, None, 0)],
                              [(2, 0x31, 1, None, "S", 0xB0)], [(2, None, 0, None, "S", 0xB2), (3, None, 0, None, "S", 0xE1)],
                              [(0, 0x43, 1, 70, "V", 32)], [(4, None, 0, None, "B", 2)]],
                             [[(0, 0x47, 2, None, "C", 0x30)]]], fmt=1, gv=48),
        "fast.s3m": s3m([0], [{"name": "Hat", "data": wave(40), "c4": 44100}], [[[(0, 0x60, 1, None, "A", 1)], [(0, 0x61, 1, None, "T", 200)]]],
                        speed=0, tempo=255),
    }
    for folder, seeds in (("mod_file", seeds_mod), ("s3m_file", seeds_s3m)):
        path = os.path.join(ROOT, "tests", "corpus", folder)
        os.makedirs(path, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(path, name), "wb") as f:
                f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
