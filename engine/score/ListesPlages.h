// Range lists of a score: the accompaniment (kind 0) and rhythm (kind 1) matrices, one
// relocatable block ('T154') of a header followed by its ranges. Their records, making,
// copying and freeing; the upkeep is engine/links/Plages.h.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct Plage {
  Rect rect;            // last drawn place; meaningless outside drawing
  int16_t row;          // 0..127
  int16_t first;        // first measure covered
  int16_t last;         // last measure covered (inclusive)
  int16_t key;          // owner's item, -1 none chosen
  int16_t patternOffset;
  int16_t textColour;   // palette index, 0 the band's
  int16_t fillColour;   // palette index, 0 the band's
};
static_assert(sizeof(Plage) == 22);

enum : int32_t { kNbLignesPlages = 128 };

// Writes the texts of a range's cell: the item's name and, when position is given, the
// measure's place in the item's pattern ("1".., or "-").
typedef void (*LibellePlageProc)(PartitionHandle score, Handle list, int32_t range, int32_t measure,
                                 char* name, char* position);

struct ListePlages {
  int32_t kind;
  Rect bandRect;
  int16_t bandHeight;
  int16_t rowHeight;
  uint8_t showPosition;
  uint8_t rowMuted[kNbLignesPlages];
  int16_t lastMeasure;
  int16_t backgroundColour, gridColour, frameColour, textColour, fillColour;
  int16_t effectCount;
  Handle effects;  // ObjetFX records ('TFx1'), null when none
  int16_t selected;
  int16_t count;
  LibellePlageProc label;
};

// A new empty list of the kind; null when memory is exhausted. Its label is set by the
// notification that a list was made.
Handle NouvelleListePlages(int32_t kind);
// The accompaniment matrix's empty list with its band sizes and colours.
Handle NouvelleListePlagesAccompagnements();
void LibereListePlages(Handle* list);
Handle DupliquePlages(Handle list);
// The height of the list's band, 0 without a list.
int16_t GetHauteurPlages(Handle list);
// The ranges that follow the header (re-read after any call that may move memory), and
// how many there are (the count bounded by the block's size).
Plage* PlagesDe(Handle list);
int32_t NbPlages(Handle list);
