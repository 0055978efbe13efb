// Labels of rule names on the notes a staff's rules apply to: text marks of kind 100 in
// text style 12, placed above or below the staff without overlapping.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelLongRect.h"

enum : int16_t { kMarqueNomLoi = 100 };

struct EntreeNomLoi {
  int32_t x;
  int16_t y;
  int32_t event;
  int16_t rule;
  int16_t staff;
  LongRect rect;
  uint8_t isNew;  // the note had no kind-100 mark yet
};

// Entries that already had a label first, then the larger x, then the larger y.
int CompareNomsLois(const EntreeNomLoi* a, const EntreeNomLoi* b);

// Vertical geometry of a staff in view units, and the label height.
struct GeometrieNomsLois {
  int32_t top, bottom;  // T and B: the staff's page top and bottom
  int32_t lines;        // S: y of the top line
  int32_t spacing;      // L: line spacing
  int32_t height;       // o: height of one label
  int32_t maxShift;     // how far right a label may move before it sits at its note
  int32_t halfHead;     // half the note-head width
};
// Places the new entries of a sorted list; widths[i] is the width of entry i's label.
void PlaceNomsLois(EntreeNomLoi* entries, int32_t count, const int32_t* widths, const GeometrieNomsLois* g);

bool AfficheNomsLoisPortee(PorteeHandle staff);
void ActualiseNomsLoisMode2(PartitionHandle score);
bool ActualiseNomsLoisPartition(PartitionHandle score);
