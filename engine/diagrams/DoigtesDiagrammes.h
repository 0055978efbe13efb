// The automatic fingering of chord diagrams on a neck of at most six strings, the x32010 text
// form of a fingering, and the pitches a diagram sounds.
#pragma once

#include <cstdint>

#include "engine/diagrams/Diagrammes.h"
#include "engine/score/ValeursAccords.h"
#include "toolkit/core/IxelTypes.h"

// The best-scoring fingering of the record's chord in the neck's first twelve positions (from
// `start`, or only there unless `later`; -1 any), none whose shape `duplicates` (may be null)
// holds on that neck; written into the record. False when none scores 1 or more (the record's
// fingering kept). The key is recomputed either way.
bool CalculeDoigteAccord(Handle duplicates, AccordRecord* record, int32_t start, bool later);
// A candidate's score: per diagram string -1 (not fretted by a finger of its own) or a fret
// 0..3 counted from the position; `notes` the root, third, fifth, seventh and ninth (-1 absent).
int32_t NoteDoigte(const int16_t notes[5], const int16_t* open, int32_t strings, int32_t position, const int8_t* candidate);
// A candidate as the record's first case, fingers and string bytes; false above five fingers.
bool ConstruitDoigtesDiagramme(int32_t strings, int32_t position, const int8_t* candidate, AccordRecord* record);
// One character per string: 'X', '0', the fret's digit, '?' from fret 10; zero-terminated.
void DiagrammeVersTexte(const DoigteDiagramme& fingering, int32_t strings, char* buffer);
// A text such as "x32010" as the record's fingering (a barre of three strings or more at the
// lowest fret); false when more than five fingers would be needed.
bool TexteVersDiagramme(const char* text, AccordRecord* record);
// The pitches a diagram sounds, each raised by offset, ended by -1: a piano diagram its chord's,
// a neck's its strings' (`strings`: neck string numbers to take, ended by a negative one, or null
// for every string); none for neck 0 or an unknown neck. out holds at least 17 entries.
void CalcNotesDiagramme(const AccordRecord* diagram, int16_t offset, const int16_t* strings, int16_t* out);

// A fretted position played on a staff: a negative pitch ends a list; a fret of 0 or less is
// the open string.
struct PositionFrettee {
  int16_t pitch;
  int16_t fret;
  int16_t string;
};
// The chord the positions (ended by a negative pitch; null: none) play on the neck at that
// table index, named from their pitches, with its diagram (strings muted first with
// `markMuted`; a barre when the fretted strings run on to the last diagram string over three
// or more). False when the neck is unknown, a string lies past its strings, one string holds
// two frets, the frets span more than five or more than five fingers would be needed.
bool DiagrammeDepuisPositions(const PositionFrettee* positions, int32_t neckIndex, bool markMuted, AccordRecord* record);
