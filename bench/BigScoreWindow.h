// The large score of the shell's benchmarks: a score window's score filled to 40 staves x 2000
// measures (or `measures`) x 8 eighth notes a measure (pitches shifted by `shift`).
#pragma once

#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"

namespace benchscore {

constexpr int kStaves = 40;
constexpr int kMeasures = 2000;
constexpr int kPerMeasure = 8;

// False when memory runs out.
inline bool FillBigScore(DocumentPartition* doc, int shift, int measures = kMeasures) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, measures);
  (*score)->measureCount = measures;
  bool ok = true;
  for (int s = 0; s < kStaves && ok; ++s) {
    PorteeHandle staff = s == 0 ? (*score)->staves[0] : CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    for (int32_t i = 0; i < measures * kPerMeasure && ok; ++i) {
      const int32_t n = (*staff)->eventCount;
      ok = InsereEvenement(staff, n);
      if (ok)
        InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, 60 + (i + shift) % 12,
                    kTicksRonde / kPerMeasure);
    }
  }
  ReprendCalculs(score);
  return ok;
}

}  // namespace benchscore
