// The accompaniment lines turned into staves: one staff per line that plays somewhere in a
// switched-on row of the accompaniments matrix, its notes written segment by segment from the
// chords of the chord grid, of a fixed chord or of another staff, as a plain chord or the
// line's pattern bent onto each chord.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct AccompagnementRecord;
struct PartieAccord;

// Every line's staff made again (hidden, origin 2, unless shown; the notes written with
// fill); lines that play nowhere get none. 1.
int16_t GenereLignesAccompagnement(PartitionHandle score, bool shown, bool fill);
// Fills the staff from line `line`; false on failure (the staff's line then has no generated
// staff and the score's selection bounds are as they were).
bool RemplitPorteeAccompagnement(PartitionHandle score, int16_t line, PorteeHandle staff, bool shown, bool fill);
// A new staff filled from the line; null (and no staff left) on failure.
PorteeHandle CreePorteeAccompagnement(PartitionHandle score, int16_t line, bool shown, bool fill);
bool RegenerePorteeAccompagnement(PartitionHandle score, int16_t line, PorteeHandle staff, bool shown, bool fill);
// True without a pattern, else when the measure's time signature is the pattern's.
bool SignatureCompatibleStyle(PartitionHandle score, int16_t line, int16_t measure);

// Chord tones: root, third, fifth, seventh, ninth; -1 where absent (all -1 without root).
// The 128-entry map from a pattern pitch written over C3 to the pitch played on the chord,
// 255 for no note: folded into low..high (low at least 12, high 126 when below 12, and the
// window at least an octave), octaves added by shift.
void CalculeTableTranspositionAccord(const int16_t tones[5], int16_t shift, int16_t low, int16_t high, uint8_t map[128]);

// The notes of one segment [start, end) of the line on the staff: a plain chord of the line's
// mode, or the pattern from `offset` ticks into it (chord: the chord-grid chord, null for the
// other sources; its diagram frets a tablature pattern). *linkStart is the first event whose
// links still need fresh ids. False when a note could not be inserted.
bool RemplitSegmentAccompagnement(PorteeHandle staff, const AccompagnementRecord* line, int32_t start, int32_t end,
                                  const uint8_t map[128], const PartieAccord* chord, int32_t offset,
                                  int32_t* linkStart);
// The pattern links (negative ids, -k out of the start event and into the end one) of the
// events from `first` on get fresh ids of the staff's score; a start without its end gets 0.
void RenumeroteLiaisonsGenerees(PorteeHandle staff, int32_t first);

// Fretted patterns: the six-string fret table of a diagram on a tablature of `strings`
// strings (-1 a muted string; every string open without a diagram), and the string that
// takes a note of muted string s (s itself when open; -1 when none qualifies).
struct AccordRecord;
void TableCasesDiagramme(const AccordRecord* diagram, int16_t strings, int8_t frets[6]);
int16_t CordeRemplacement(const int8_t frets[6], int16_t s);
