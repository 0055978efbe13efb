// Style records of the styled text editor: a table of styles and runs over the text.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct TEStyleEntry {
  int16_t refCount;   // runs that use the entry
  float lineHeight;
  float ascent;
  float lineSpacing;  // percent added to single spacing
  int16_t font;
  uint8_t face;
  float size;
  RGBColor color;
};

struct TEStyleRun {
  int32_t start;
  int16_t style;  // -1 in the end marker
};

// The run table (runCount + 1 pairs, the last the end marker) follows the record
// in its handle: TEStyleRuns gives its address.
struct TEStyleRecord {
  int32_t runCount;
  int16_t styleCount;
  Handle styleTable;       // styleCount TEStyleEntry
  Handle lineHeightTable;
  float lineSpacingFactor;
};
typedef TEStyleRecord** TEStyleRecordHandle;

// An empty record (no style, only the end marker), or null when memory is short.
TEStyleRecordHandle NewTEStyleRecord();
void TEDisposeStyle(TEStyleRecordHandle record);
TEStyleRun* TEStyleRuns(TEStyleRecordHandle record);
TEStyleEntry* TEStyleEntries(TEStyleRecordHandle record);
// Room for n run pairs; false when the handle cannot grow.
bool TESetRunCapacity(TEStyleRecordHandle record, int32_t pairs);
