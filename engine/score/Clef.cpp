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
  // The entry keeps its flag and parameter words.
  int32_t flags = ReglageClef, parameter = 0;
  auto* e = (*staff)->settings ? reinterpret_cast<PorteeDescription*>(*(*staff)->settings) : nullptr;
  for (int16_t i = 0; e && i < (*staff)->settingsCount; ++i) {
    if (e[i].measure == measure) {
      flags = e[i].flags;
      parameter = e[i].parameter;
    }
  }
  InsertToolAction(score, staff, measure, nullptr, clef, transposition, flags, parameter, -1);
}
