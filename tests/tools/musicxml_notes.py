#!/usr/bin/env python3
"""Lists the notes of a MusicXML partwise file, apart from any notation program.

One line per note: part ordinal, staff, voice, start tick, duration tick, MIDI pitch
(40320 ticks a quarter note), from divisions, backup, forward and chord alone. Then one
line "staves P S V" per part P and staff S with its highest voice V, in part-list order.
Notes without a duration (grace notes) and unpitched notes are left out.
With --marks, then one line per tie, slur, lyric, dynamics mark and chord symbol:
"tied P START TYPE", "slur P START TYPE", "lyric P START SYLLABIC TEXT",
"dynamics P START NAME", "harmony P START ROOT KIND BASS" (START in ticks).
Usage: musicxml_notes.py [--marks] FILE
"""

import sys
import xml.etree.ElementTree as ET

STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def ticks(d, div):
    return (d * 40320 * 2 + div) // (2 * div)


def integer(node, default=None):
    try:
        return int(node.text.strip())
    except (AttributeError, ValueError):
        return default


def main(path, marks=False):
    root = ET.parse(path).getroot()
    parts = {p.get("id"): p for p in root.findall("part")}
    ordinal = 0
    starts = [0]  # start tick of each measure, from the first part's measure lengths
    lines, staves, found = [], [], []
    for sp in root.find("part-list"):
        if sp.tag != "score-part":
            continue
        part = parts.get(sp.get("id"))
        if part is None:
            ordinal += 1
            continue
        div = 16
        start = 0
        count = 1
        voices = {}
        for measure in part.findall("measure"):
            k = last = length = 0
            for c in measure:
                if c.tag == "attributes":
                    div = integer(c.find("divisions"), div) or div
                    count = max(count, integer(c.find("staves"), 1))
                elif c.tag in ("backup", "forward"):
                    d = ticks(integer(c.find("duration"), 0), div)
                    k = max(0, k - d) if c.tag == "backup" else k + d
                elif c.tag == "direction":
                    for d in c.iter("dynamics"):
                        for name in d:
                            found.append(("dynamics", ordinal, start + k, name.tag))
                elif c.tag == "harmony":
                    root_step = c.findtext("root/root-step", "-")
                    bass = c.findtext("bass/bass-step", "-")
                    found.append(("harmony", ordinal, start + k, root_step, c.findtext("kind", "-"), bass))
                elif c.tag == "note":
                    dur = ticks(integer(c.find("duration"), 0), div)
                    pos = k - last if c.find("chord") is not None else k
                    for t in c.iter("tied"):
                        found.append(("tied", ordinal, start + pos, t.get("type")))
                    for t in c.iter("slur"):
                        found.append(("slur", ordinal, start + pos, t.get("type")))
                    for t in c.iter("lyric"):
                        found.append(("lyric", ordinal, start + pos, t.findtext("syllabic", "-"), t.findtext("text", "")))
                    if c.find("chord") is None:
                        last = dur
                        k += dur
                    length = max(length, pos + dur)
                    staff = integer(c.find("staff"), 1)
                    voice = integer(c.find("voice"), 1)
                    count = max(count, staff)
                    voices[staff] = max(voices.get(staff, 1), voice)
                    p = c.find("pitch")
                    if p is None or dur == 0:
                        continue
                    # Outside the standard: another letter counts as C, an alteration as its
                    # whole semitones, and a pitch outside 1..127 is no note.
                    try:
                        alter = int(float(p.find("alter").text))
                    except (AttributeError, ValueError):
                        alter = 0
                    step = p.find("step")
                    pitch = STEPS.get(step.text if step is not None else "", 0) + alter + 12 * integer(p.find("octave"), 3) + 12
                    if 1 <= pitch <= 127:
                        lines.append((ordinal, staff, voice, start + pos, dur, pitch))
                length = max(length, k)
            length = -(-length // 1260) * 1260 if length else 161280
            start += length
        for s in range(1, count + 1):
            staves.append((ordinal, s, voices.get(s, 1)))
        ordinal += 1
    for line in sorted(lines):
        print(*line)
    for s in staves:
        print("staves", *s)
    if marks:
        for f in found:
            print(*f)


if __name__ == "__main__":
    if sys.argv[1] == "--marks":
        main(sys.argv[2], True)
    else:
        main(sys.argv[1])
