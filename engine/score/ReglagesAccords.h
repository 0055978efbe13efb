// Chord-naming defaults kept in each score.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct ReglagesNomsAccords {
  int16_t style;
  int16_t font;
  int16_t size;
  uint8_t options[10];
};

void InitReglagesNomsAccords(PartitionHandle score);
