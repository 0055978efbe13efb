#!/usr/bin/env python3
"""Writes the program's effect presets (*.fx) into this folder in the settings-file form the
program writes them. Run once by hand; the files are kept in the repository."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

DEFAULTS = {
    "ResonateurFixe": [("Frequence", 1000), ("Resonance", 50), ("Gain", 50)],
    "ResonateurLFO": [("Frequence", 1000), ("FrequenceMin", 500), ("FrequenceMax", 2000), ("Resonance", 50),
                      ("Gain", 50), ("Periode", 3000), ("Sens", 0)],
    "Wah": [("FrequenceMin", 500), ("FrequenceMax", 2000), ("VolumeMin", 20), ("VolumeMax", 80), ("Resonance", 50),
            ("Gain", 50)],
    "Distorsion": [("Puissance", 50), ("Gain", 50), ("Tone", 50)],
    "Overdrive": [("Puissance", 50), ("Gain", 50), ("Tone", 50)],
    "Flanger": [("DelaiMin", 0), ("DelaiMax", 6000), ("Periode", 3000), ("Puissance", 80)],
    "Equalizer": [("Grave", 0), ("Aigu", 0), ("GraveAiguSmooth", 0), ("Gain", 100), ("GainSmooth", 0),
                  ("Limiter", 100)],
    "PanningFixe": [("Stereo", 0), ("Fading", -100), ("StereoSmooth", 0)],
    "PanningLFO": [("Stereo", 0), ("StereoMin", -50), ("StereoMax", 50), ("FadingMin", -50), ("FadingMax", 50),
                   ("Periode", 3000), ("Sens", 0)],
    "ReverbDelai": [("Temps", 400), ("Puissance", 40), ("PingPong", 0)],
    "ReverbDelaiMult": [("Temps", 400), ("Puissance", 40), ("PingPong", 0)],
    "Reverb": [("Temps", 3000), ("Puissance", 40), ("PingPong", 0)],
}
UNITS = [("ActiviteResonateur", ["ResonateurFixe", "ResonateurLFO", "Wah"]),
         ("ActiviteDistorsion", ["Distorsion", "Overdrive"]), ("ActiviteFlanger", ["Flanger"]),
         ("ActiviteEqualizer", None), ("ActivitePanning", ["PanningFixe", "PanningLFO"]),
         ("ActiviteReverb", ["ReverbDelai", "ReverbDelaiMult", "Reverb"])]
CLOSE = {"ResonateurLFO": "FinResonateurLFP"}

# name, comment, activities, changed values {section: {key: value}}, multiband (gain, levels)
PRESETS = [
    ("Reverb", "A reverb of 3 seconds", {"ActiviteReverb": 4}, {"Reverb": {"Temps": 3000, "Puissance": 40}}, None),
    ("Hall reverb", "A long reverb, echoes crossing sides", {"ActiviteReverb": 4},
     {"Reverb": {"Temps": 5000, "Puissance": 30, "PingPong": 1}}, None),
    ("Voice reverb", "The reverb of sung staves", {"ActiviteReverb": 4},
     {"Reverb": {"Temps": 1800, "Puissance": 35, "PingPong": 1}}, None),
    ("Delay", "One echo after 300 ms", {"ActiviteReverb": 2}, {"ReverbDelai": {"Temps": 300, "Puissance": 50}},
     None),
    ("Repeating delay", "Echoes every 250 ms, crossing sides", {"ActiviteReverb": 3},
     {"ReverbDelaiMult": {"Temps": 250, "Puissance": 50, "PingPong": 1}}, None),
    ("Flanger", "A slow flanger", {"ActiviteFlanger": 2},
     {"Flanger": {"DelaiMin": 1000, "DelaiMax": 6000, "Periode": 3000, "Puissance": 70}}, None),
    ("Resonator sweep", "A resonant filter swept from 500 to 2000 Hz in 3 s", {"ActiviteResonateur": 3},
     {"ResonateurLFO": {"FrequenceMin": 500, "FrequenceMax": 2000, "Resonance": 70, "Gain": 60, "Periode": 3000}},
     None),
    ("Wah", "A wah opened by the level", {"ActiviteResonateur": 4},
     {"Wah": {"FrequenceMin": 400, "FrequenceMax": 2500, "Resonance": 60}}, None),
    ("Bass and treble", "Two-band equalizer: more bass and treble", {"ActiviteEqualizer": 2},
     {"Equalizer": {"Grave": 40, "Aigu": 30, "Gain": 90}}, None),
    ("Multiband equalizer", "Ten bands: a smile curve", {"ActiviteEqualizer": 3}, {},
     (0, [6, 4, 2, 0, -2, -3, -2, 0, 3, 5, 0])),
    ("LFO panning", "The sound moves from side to side every 3 s", {"ActivitePanning": 3},
     {"PanningLFO": {"StereoMin": -80, "StereoMax": 80, "Periode": 3000}}, None),
    ("Overdrive", "A warm overdrive", {"ActiviteDistorsion": 3}, {"Overdrive": {"Puissance": 60, "Gain": 50}}, None),
]


class Writer:
    def __init__(self):
        self.out = []
        self.depth = 0

    def item(self, key, value=None):
        self.out.append("\n" + "\t " * self.depth + key + " " + ("" if value is None else value))

    def num(self, key, v):
        self.item(key, "%d " % v)

    def begin(self, key):
        self.item(key)
        self.depth += 1

    def end(self, key):
        self.depth = max(0, self.depth - 1)
        self.item(key)

    def hexblock(self, key, data):
        s = "<\n"
        for i, b in enumerate(data):
            s += "%02X" % b
            if i % 33 == 32:
                s += "\n"
        self.item(key, s + ">")


def icon():
    out = subprocess.run([sys.executable, os.path.join(HERE, "make_fx_icon.py")], check=True, capture_output=True,
                         text=True).stdout
    b = bytes.fromhex("".join(l.split()[1] for l in out.splitlines() if l.strip().startswith("hex")))
    n = int.from_bytes(b[82 + 256 + 6:82 + 256 + 8], "big") + 1
    table = b[82 + 256 + 8:82 + 256 + 8 + n * 8]
    pixels = b[82 + 256 + 8 + n * 8:][:1024]
    palette = bytearray(1024)
    for i in range(n):
        v, r, g, bl = (int.from_bytes(table[i * 8 + k:i * 8 + k + 2], "big") for k in (0, 2, 4, 6))
        palette[v * 4:v * 4 + 4] = bytes((r >> 8, g >> 8, bl >> 8, 1))
    return bytes(pixels), bytes(palette)


def write(name, comment, activities, changes, multiband, pixels, palette):
    w = Writer()
    w.begin("Debut")
    w.item("Nom", '"%s" ' % name)
    w.item("Commentaire", '"%s" ' % comment)
    w.hexblock("Icone", pixels)
    w.hexblock("Couleur", palette)
    w.begin("DebutParamFx")
    for key, _ in UNITS:
        w.num(key, activities.get(key, 0))
    for key, sections in UNITS:
        a = activities.get(key, 0)
        if a == 0:
            continue
        if sections is None:
            if a == 2:
                sections = ["Equalizer"]
            elif a == 3:
                gain, levels = multiband
                w.begin("DebutMultibandEqualizer")
                w.num("GainSmooth", 0)
                w.num("MultiBandGain", gain)
                for v in levels:
                    w.num("MultiBandLevel", v)
                w.end("FinMultibandEqualizer")
                continue
            else:
                continue
        for s in sections:
            w.begin("Debut" + s)
            for k, v in DEFAULTS[s]:
                w.num(k, changes.get(s, {}).get(k, v))
            w.end(CLOSE.get(s, "Fin" + s))
    w.end("DebutFinParamFx")
    w.end("Fin")
    with open(os.path.join(HERE, name + ".fx"), "w", encoding="ascii", newline="") as f:
        f.write("".join(w.out) + "\n")


def main():
    pixels, palette = icon()
    for p in PRESETS:
        write(*p, pixels, palette)


if __name__ == "__main__":
    main()
