#include "engine/files/Mesures.h"

#include "engine/score/Recalcul.h"

// Until numbering is worked out here, the measure table is only brought up to date.
void RecalculeMesures(PartitionHandle score, int16_t) {
  if (score == nullptr) return;
  InvalideCalculsPartition(score, RecalculTemps);
  RecalculePartition(score, RecalculTemps);
}
