// Generated scores for the layout tests: staves of 4/4 measures whose measures are filled
// with notes or left as rests after a seeded draw, or as a table of measures says.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"

namespace testsupport {

struct Generation {
  int staves = 2;
  int measures = 16;
  int notesPerMeasure = 4;   // 1, 2, 4, 8 or 16
  int emptyPercent = 0;      // chance of a measure of rests, per staff
  uint32_t seed = 1;
  std::vector<bool> empty;   // when given: measure m is rests on every staff
};

inline uint32_t Suivant(uint32_t* x) {
  *x ^= *x << 13;
  *x ^= *x >> 17;
  *x ^= *x << 5;
  return *x;
}

// Appends an event; false when memory runs out.
inline bool AjouteEvenement(PorteeHandle staff, int32_t pitch, int32_t duration) {
  const int32_t n = (*staff)->eventCount;
  if (!InsereEvenement(staff, n)) return false;
  InitSymbole(&reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n], pitch, duration);
  return true;
}

// A score of no document; free it with LiberePartition. Start ticks and measure widths are
// computed.
inline PartitionHandle GenerePartition(const Generation& g) {
  PartitionHandle score = NouvellePartition(nullptr);
  if (score == nullptr) return nullptr;
  SuspendCalculs(score);
  AjouteMesuresFin(score, static_cast<int16_t>(g.measures));
  (*score)->measureCount = static_cast<int16_t>(g.measures);
  uint32_t x = g.seed == 0 ? 1 : g.seed;
  const int32_t duree = kTicksRonde / g.notesPerMeasure;
  for (int s = 0; s < g.staves; ++s) {
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    if (staff == nullptr) break;
    for (int m = 0; m < g.measures; ++m) {
      const bool vide = m < static_cast<int>(g.empty.size()) ? g.empty[m]
                                                              : static_cast<int>(Suivant(&x) % 100) < g.emptyPercent;
      if (vide) {
        AjouteEvenement(staff, HauteurSilence, kTicksRonde);
        continue;
      }
      for (int k = 0; k < g.notesPerMeasure; ++k) AjouteEvenement(staff, 60 + static_cast<int>(Suivant(&x) % 12), duree);
    }
  }
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return score;
}

}  // namespace testsupport
