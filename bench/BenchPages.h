// Shared by the page drawing and page preview benchmarks: a generated score of 4 staves x 96
// measures x 8 notes laid out on A4 pages at 72 dpi.
#pragma once

#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "engine/prefs/MargesPage.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "tests/support/PartitionsGenerees.h"
#include "toolkit/drawing/IxelGraphics.h"

namespace benchpages {

// Makes the score in `doc`, with the page setup `ps`, and lays out its pages.
inline PartitionHandle MetEnPages(DocumentPartition* doc, PageSetup* ps) {
  IxelInitGraphics(nullptr, 0);
  testsupport::Generation g;
  g.staves = 4;
  g.measures = 96;
  g.notesPerMeasure = 8;
  PartitionHandle score = testsupport::GenerePartition(g);
  doc->currentScore = score;
  doc->documentScale = 1.0f;
  doc->metriquesPages.echellePage = 0.7f;
  doc->metriquesPages.echelleDefilement = 1.0f;
  (*score)->document = doc;
  InitReglagesPage(ps, 0);
  InfoPapier papier{0, 72, 72, Rect{0, 0, 842, 595}};
  Rect r{};
  GetRectPapierEchelle(ps, &papier, &r);
  papier.paper = r;
  CalculeMiseEnPage(doc, ps, &papier);
  return score;
}

}  // namespace benchpages
