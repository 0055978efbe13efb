#include "engine/files/Mesures.h"

#include "engine/files/OrdreLecture.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Recalcul.h"

// The measure table brought up to date, then the play order and the lyric lines.
// Least form: brings the measure table up to date, then the play order and the lyric-line counts;
//   numbering is missing.
void RecalculeTableMesures(PartitionHandle score, int16_t) {
  if (score == nullptr) return;
  InvalideCalculsPartition(score, RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  RecalculeMesures(score);
}

void RecalculeMesuresEtAffichage(PartitionHandle score) {
  RecalculeTableMesures(score, 0);
  EngineRafraichitPaletteTemps();
}
