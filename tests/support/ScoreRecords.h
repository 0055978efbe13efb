// Score and staff records for the tests and fuzzers of the score model: bare records with
// every field zero, and a score with its measure table. The caller frees them (ScoreFixture
// does for its own).
#pragma once

#include <cstdint>

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TableMesures.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

inline PartitionHandle NewBareScore() {
  return reinterpret_cast<PartitionHandle>(IxelNewHandleClear(sizeof(PartitionRecord), FourCC("T064")));
}

inline PorteeHandle NewBareStaff() {
  return reinterpret_cast<PorteeHandle>(IxelNewHandleClear(sizeof(PorteeRecord), FourCC("T059")));
}

// A score at tempo 60 and 72 dpi with `mesures` 4/4 measures and no staff; null when
// memory is short. *tableMade (optional) tells whether the measure table was made.
inline PartitionHandle NewScoreOfMeasures(int16_t mesures, bool* tableMade = nullptr) {
  PartitionHandle score = NewBareScore();
  if (score == nullptr) return nullptr;
  (*score)->tempo = 60;
  (*score)->resolutionH = 72;
  (*score)->scrollZoom = 72;
  (*score)->resolution = 72.0f;
  (*score)->viewScale = 1.0f;
  (*score)->scrollScale = 1.0f;
  bool made = mesures <= 0 || AjouteEntreesTableMesures(score, mesures) == 1;
  if (tableMade != nullptr) *tableMade = made;
  (*score)->measureCount = mesures;
  (*score)->recalcPending = 0;
  return score;
}

// A staff of the score, of the kind, with an empty event array.
inline PorteeHandle NewScoreStaff(PartitionHandle score, int32_t kind) {
  PorteeHandle staff = NewBareStaff();
  if (staff == nullptr) return nullptr;
  (*staff)->signature = SignaturePortee;
  (*staff)->kind = kind;
  (*staff)->score = score;
  (*staff)->events = IxelNewHandle(0, FourCC("T061"));
  (*staff)->cachedEndTime = -1;
  return staff;
}

}  // namespace testsupport
