// The rhythm band of the acceptance scenarios: a score given the shipped default cell, and the
// band found in a capture.
#pragma once

#include <cstdint>
#include <string>

#include "acceptance/Seance.h"
#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/score/Partition.h"
#include "engine/tablature/MotifsRythme.h"
#include "support/TestEnvironment.h"

namespace acceptance {

// One cell of the default pattern over the score's first four bars, the band shown and
// playing; the document written to path and freed.
inline bool EcritAvecCelluleRythme(const std::string& path, DocumentPartition* doc, const char* motif) {
  PartitionHandle score = doc->currentScore;
  if (ImporteMotifRythme(motif, score, -1) != 0) return false;
  if ((*score)->rangeList1 == nullptr) (*score)->rangeList1 = NouvelleListePlages(1);
  if ((*score)->rangeList1 == nullptr || AjoutePlage((*score)->rangeList1, -1, 0, 0, 3, 0) < 0) return false;
  (*score)->playbackOptions[OptionRythmesActifs] = 1;
  doc->fichier.IsRythmMatrixDisplayed = 1;
  return testsupport::EcritEtLibereDocument(path, doc);
}

// The first row of the capture crossed by the band's light cells (green, or blue where a cell
// holds a rhythm) and the band's left end there; false when there is none.
inline bool BandeVerte(const Image& image, int* y, int* gauche) {
  for (int j = 0; j < image.height; ++j) {
    int n = 0, premier = -1;
    for (int i = 0; i < image.width; ++i) {
      const uint32_t c = image.At(i, j);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF;
      if (g > 200 && r < g - 15) {
        ++n;
        if (premier < 0) premier = i;
      }
    }
    if (n > 300) {
      *y = j + 2;
      *gauche = premier;
      return true;
    }
  }
  return false;
}

}  // namespace acceptance
