#!/usr/bin/env python3
# Writes the scenario file: a violin and a piano on three pages with credits, ties, slurs,
# grace notes, marks, two verses under a repeat, dynamics, hairpins, an octave line, pedals,
# a tempo mark, chord symbols (one with a frame) and figured bass. Usage: make_notation.py OUT
import sys
steps = ["C","D","E","F","G","A","B"]
def note(step, octv, dur, typ, staff=1, voice=1, more="", notations="", lyric="", beam="", chord=False, grace=False, stem=None):
    s = "<note>"
    if grace: s += '<grace slash="yes"/>'
    if chord: s += "<chord/>"
    s += f"<pitch><step>{step}</step><octave>{octv}</octave></pitch>"
    if not grace: s += f"<duration>{dur}</duration>"
    s += f"<voice>{voice}</voice><type>{typ}</type>"
    if stem: s += f"<stem>{stem}</stem>"
    s += f"<staff>{staff}</staff>" + beam
    if notations: s += f"<notations>{notations}</notations>"
    s += lyric + more + "</note>"
    return s
def lyr(n, text, syl="single"):
    return f'<lyric number="{n}" default-y="{-80 - 20*(n-1)}"><syllabic>{syl}</syllabic><text>{text}</text></lyric>'
def dirn(types, placement="below", staff=1, sound=""):
    return f'<direction placement="{placement}"><direction-type>{types}</direction-type><staff>{staff}</staff>{sound}</direction>'
words1 = ["Sing","a","song","of","joy","and","light","to","all","the","world","to-","night","we","go","home"]
words2 = ["Lift","your","voice","in","praise","a-","bove","the","sky","so","wide","and","bright","and","far","off"]
bars = 12
def fnote(string, fret): return f"<frame-note><string>{string}</string><fret>{fret}</fret></frame-note>"
frame_c = "<frame><frame-strings>6</frame-strings><frame-frets>4</frame-frets>" + fnote(5, 3) + fnote(4, 2) + fnote(3, 0) + fnote(2, 1) + fnote(1, 0) + "</frame>"
def harmony(root, kind, frame="", y=30): return f'<harmony default-y="{y}"><root><root-step>{root}</root-step></root><kind>{kind}</kind>{frame}</harmony>'
# Chord symbols over the last four bars of the violin, the first with its guitar frame.
harmonies = [harmony("C", "major", frame_c, 40), harmony("A", "minor"), harmony("D", "minor-seventh"), harmony("G", "dominant")]
vi, pi = [], []
for m in range(bars):
    v = ""
    p = ""
    if m == 0:
        v += dirn('<words font-weight="bold">Allegro</words>', "above") + dirn('<metronome><beat-unit>quarter</beat-unit><per-minute>120</per-minute></metronome>', "above", sound='<sound tempo="120"/>')
        v += dirn("<dynamics><f/></dynamics>")
    if m == 2: v += dirn('<wedge type="crescendo" number="1"/>')
    if m == 4: v += dirn('<octave-shift type="down" size="8" number="1"/>', "above")
    if m == 6: v += dirn('<octave-shift type="stop" size="8" number="1"/>', "above")
    if m == 7: v += dirn("<dynamics><p/></dynamics>") + dirn('<wedge type="diminuendo" number="1"/>')
    for q in range(4):
        k = m * 4 + q
        st = steps[(k * 2 + m) % 7]
        octv = 5
        nt = ""
        ly = ""
        if m < 4:
            ly = lyr(1, words1[k % 16]) + (lyr(2, words2[k % 16]) if m in (0, 1) else "")
        if q == 0 and m % 2 == 0: nt += '<slur type="start" number="1" placement="above"/>'
        if q == 3 and m % 2 == 0: nt += '<slur type="stop" number="1"/>'
        if m == 1 and q == 3: nt += '<tied type="start"/>'
        if m == 2 and q == 0: nt += '<tied type="stop"/>'; st = steps[(k*2 + m - 1) % 7] if False else st
        if q == 1 and m % 2 == 1: nt += "<articulations><staccato/></articulations>"
        if q == 2 and m % 2 == 1: nt += "<articulations><accent/></articulations>"
        if m == 3 and q == 0: v += note("D", 5, 0, "eighth", grace=True)
        if m >= 8 and q == 0: v += harmonies[m - 8]
        if m == 2 and q == 0:
            st = prev_step
        v += note(st, octv, 1, "quarter", notations=nt, lyric=ly)
        prev_step = st
        if m == 4 and q == 3: pass
    if m == 2: v += dirn('<wedge type="stop" number="1"/>')
    if m == 8: v += dirn('<wedge type="stop" number="1"/>')
    # piano
    p += '<backup><duration>4</duration></backup>' if False else ""
    bass = steps[(m * 3) % 7]
    if m == 0: p += dirn('<pedal type="start" line="no"/>', "below", staff=2)
    if m == 3: p += dirn('<pedal type="stop" line="no"/>', "below", staff=2)
    if m % 2 == 0:
        p += note("C", 4, 2, "half", staff=1, voice=1) + note("E", 4, 2, "half", staff=1, voice=1, chord=True) + note("G", 4, 2, "half", staff=1, voice=1, chord=True)
        p += note("E", 4, 2, "half", staff=1, voice=1) + note("G", 4, 2, "half", staff=1, voice=1, chord=True)
    else:
        p += note("D", 4, 4, "whole", staff=1, voice=1, notations='<fermata type="upright"/>' if m == 11 else "") + note("F", 4, 4, "whole", staff=1, voice=1, chord=True)
    p += '<backup><duration>4</duration></backup>'
    if m in (0, 5):
        p += '<figured-bass><figure><figure-number>6</figure-number></figure><figure><figure-number>4</figure-number></figure><duration>4</duration></figured-bass>'
    if m == 9:
        p += note(bass, 3, 4, "whole", staff=2, voice=1, notations='<tied type="start"/>')
    elif m == 10:
        p += note(steps[(9 * 3) % 7], 3, 4, "whole", staff=2, voice=1, notations='<tied type="stop"/>')
    else:
        p += note(bass, 3, 4, "whole", staff=2, voice=1)
    vi.append(v); pi.append(p)
def prints(m):
    if m == 0: return ""
    if m in (4, 8): return '<print new-page="yes"/>'
    if m % 2 == 0: return '<print new-system="yes"/>'
    return ""
out = ['<?xml version="1.0" encoding="UTF-8"?>', '<score-partwise version="3.1">',
 '<work><work-title>Morning Song</work-title></work>',
 '<identification><creator type="composer">Ada Example</creator></identification>',
 '<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout><page-height>1697</page-height><page-width>1200</page-width>'
 '<page-margins type="both"><left-margin>85</left-margin><right-margin>85</right-margin><top-margin>85</top-margin><bottom-margin>85</bottom-margin></page-margins></page-layout></defaults>',
 '<credit page="1"><credit-type>title</credit-type><credit-words default-x="600" default-y="1600" justify="center" valign="top" font-size="22">Morning Song</credit-words></credit>',
 '<credit page="1"><credit-type>subtitle</credit-type><credit-words default-x="600" default-y="1550" justify="center" valign="top" font-size="14">for violin and piano</credit-words></credit>',
 '<credit page="1"><credit-type>composer</credit-type><credit-words default-x="1115" default-y="1500" justify="right" valign="bottom" font-size="11">Ada Example</credit-words></credit>',
 '<part-list><score-part id="P1"><part-name>Violin</part-name></score-part>',
 '<part-group type="start" number="1"><group-symbol>brace</group-symbol></part-group>' if False else '',
 '<score-part id="P2"><part-name>Piano</part-name></score-part></part-list>']
for pid, bars_, staves in (("P1", vi, 1), ("P2", pi, 2)):
    out.append(f'<part id="{pid}">')
    for m, body in enumerate(bars_):
        out.append(f'<measure number="{m+1}">' + prints(m))
        if m == 0:
            attrs = f'<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>'
            if staves == 2: attrs += '<staves>2</staves><clef number="1"><sign>G</sign><line>2</line></clef><clef number="2"><sign>F</sign><line>4</line></clef>'
            else: attrs += '<clef><sign>G</sign><line>2</line></clef>'
            out.append(attrs + '</attributes>')
            if pid == "P1": out.append('<barline location="left"><repeat direction="forward"/></barline>')
        out.append(body)
        if m == 1 and pid == "P1": out.append('<barline location="right"><repeat direction="backward"/></barline>')
        if m == 1 and pid == "P2": pass
        out.append('</measure>')
    out.append('</part>')
out.append('</score-partwise>')
open(sys.argv[1], 'w').write("\n".join(x for x in out if x) + "\n")
