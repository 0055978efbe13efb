// Clef record.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

#pragma pack(push, 1)
struct ClefRecord {
  int32_t type;          // 0 none, 1 G, 2 F, 3 C, 4 percussion, 5 tablature
  int8_t lineOffset;
  int8_t octaveOffset;
  int8_t baseNote;       // pitch of the bottom line
  uint8_t scale;
  int16_t staffHidden;
};
#pragma pack(pop)
static_assert(sizeof(ClefRecord) == 10);

void CalcPositionClef(int32_t type, ClefRecord* clef);
void ChangeClefPortee(PartitionHandle score, PorteeHandle staff, int16_t measure,
                      ClefRecord* clef, int16_t transposition);
