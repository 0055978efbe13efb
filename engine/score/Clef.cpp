#include "engine/score/Clef.h"

#include "engine/score/Portee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/tools/ScoreTools.h"

void CalcPositionClef(int32_t type, ClefRecord* clef) {
  if (clef == nullptr) return;
  *clef = ClefRecord{type, 0, 0, 64, 0, 0};
  if (type == 2) clef->baseNote = 43;
  if (type == 3) clef->baseNote = 53;
}

void ChangeClefPortee(PartitionHandle score, PorteeHandle staff, int16_t measure,
                      ClefRecord* clef, int16_t transposition) {
  if (staff == nullptr || clef == nullptr) return;
  int32_t kind = (*staff)->kind;
  if (kind != 0 && kind != 7 && kind != 9 && kind != 11) return;
  CalcPositionClef(clef->type, clef);
  InsertToolAction(score, staff, measure, nullptr, clef, transposition, ReglageClef, 0, -1);
}
