#include "engine/editing/NiveauxNuances.h"

#include <cstring>

#include "engine/files/EnregistrementsNatifs.h"

namespace {
// Upper level of each fixed kind from 3 on.
constexpr int32_t kNiveaux[] = {12, 18, 25, 31, 37, 50, 62, 75, 87, 100, 112, 125, 137, 150, 175};
}  // namespace

// Least form: a level table of our own for kinds 3..17; the record is cleared with its kind, scale
//   100, played and printed, and no kind's own defaults.
int32_t NuanceDeNiveau(int32_t level) {
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof kNiveaux / sizeof kNiveaux[0]); ++i)
    if (level <= kNiveaux[i]) return 3 + i;
  return 10;
}

// Least form: a level table of our own for kinds 3..17; the record is cleared with its kind, scale
//   100, played and printed, and no kind's own defaults.
void InitNuance(NuanceRecord* record, int32_t kind) {
  if (record == nullptr) return;
  std::memset(record, 0, sizeof *record);
  record->Type = kind;
  record->IsPlayed = 1;
  record->IsPrinted = 1;
  record->EchelleNuance = 100;
  record->titleStyle.size = 12;
}
