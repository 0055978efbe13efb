// The places of a measure where the syllables of a staff's text lines sit: its notes, its
// beats or equal divisions of it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// One syllable place in a measure.
#pragma pack(push, 1)
struct PositionSyllabe {
  int32_t temps;              // ticks from the measure's start
  uint32_t decalageJeu;       // the event's playing offset in ticks
  int16_t x;                  // view x from the measure's content start
  int16_t largeurSuivante;    // x distance to the next place (the last: to the content end)
  int16_t xMiseEnPage;        // layout x from the measure's notes start
  int16_t largeurSuivanteMiseEnPage;
  int16_t xTexte;             // start x plus the width of the syllable placed there
  int32_t genre;              // 0 a note, 1 a note followed by a rest, 2 a division
  int16_t largeurSymbole;
  uint8_t lie;                // the event lasts past the measure's end
  uint8_t reserve;
};
#pragma pack(pop)
static_assert(sizeof(PositionSyllabe) == 26);

constexpr int16_t kPositionsSyllabesMax = 256;

enum : int32_t {
  PlacementMesures = 0,    // one place at every count-th measure
  PlacementDivisions = 1,  // count equal divisions
  PlacementTemps = 2,      // the beat groups
  PlacementNotes = 3,      // the notes, else the beat groups
  PlacementSignature = 4,  // the signature's numerator of equal divisions
};

// The notes of the measure (a chord once, rests not), or with `beatFallback` and no note
// the beat groups (kind 2). No geometry. The count.
int16_t CollectMeasureNoteItems(PositionSyllabe* items, PorteeHandle staff, int16_t measure, bool beatFallback);
// The places of the measure for a placement mode: note places only in mode 3, the mode's
// divisions with `fallback` when no note was found. `geometry` fills the x fields and the
// widths to the next place, `times` the time and playing offset, `widths` the symbol
// width of divisions. At most kPositionsSyllabesMax; 0 for another mode.
int16_t CollectMeasureItems(PositionSyllabe* items, PorteeHandle staff, int32_t mode, int32_t count, int16_t measure,
                            bool geometry, bool times, bool fallback, bool widths);
// The places of the staff's text line 1 or 2 in the measure by the line's mode (times and
// fallback on); 0 without the line.
int16_t CollectLineItems(PositionSyllabe* items, PorteeHandle staff, int32_t line, int16_t measure, bool geometry);
