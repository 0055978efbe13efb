// Shared by the page drawing and page preview benchmarks: a generated score of 4 staves x 96
// measures x 8 notes laid out on A4 pages at 72 dpi, drawn as the program draws it: the
// application's resources, the music font and the staves' drawing through their kinds.
#pragma once

#include <string>

#include "bench/BenchMusicFont.h"
#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/score/Observateurs.h"
#include "engine/files/DocumentFichier.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Recalcul.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/resources/IxelResources.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "engine/files/PagesSVG.h"
#include "formats/vector/SVGWriter.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/prefs/MargesPage.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "tests/support/PartitionsGenerees.h"
#include "toolkit/drawing/IxelGraphics.h"

namespace benchpages {

// Makes the score in `doc`, with the page setup `ps`, and lays out its pages.
// The drawing services the staves and pages need, once.
inline void CableDessin() {
  static const bool fait = [] {
    benchmusicfont::ChargePoliceMusique();
    const char* build = std::getenv("TESSARO_BINARY_DIR");
    OpenResFile((std::string(build && *build ? build : ".") + "/resources/Tessaro.rsr").c_str());
    ObservateursModele t = Observateurs();
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
    CableDessinPage();
    return true;
  }();
  (void)fait;
}

inline PartitionHandle MetEnPages(DocumentPartition* doc, PageSetup* ps) {
  IxelInitGraphics(nullptr, 0);
  CableDessin();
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

// A document of `staves` treble staves x `measures` 4/4 measures of `perMeasure` notes on A4
// with a new document's page setups, as the program makes one; free it with
// testsupport::LiberePartitionGravee after LibereMiseEnPage.
inline DocumentPartition* Document(int staves, int16_t measures, int perMeasure) {
  IxelInitGraphics(nullptr, 0);
  CableDessin();
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(measures, &score);
  if (score == nullptr) return doc;
  InitReglagesPageDocument(doc);
  doc->fichier.paper[0] = doc->fichier.paper[1] = Rect{0, 0, 842, 595};
  doc->documentScale = 1.0f;
  PageSetup principal{};
  doc->metriquesPages.echellePage = GetPageSetupDocument(doc, 0, &principal) ? principal.Scale : 1.0f;
  doc->metriquesPages.echelleDefilement = 1.0f;
  SetSignaturePartition(score, 4, 4);
  for (int s = 0; s < staves; s++) {
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    if (staff == nullptr) break;
    for (int32_t i = 0; i < measures * perMeasure; i++) {
      const int32_t n = (*staff)->eventCount;
      if (!InsereEvenement(staff, n)) break;
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, static_cast<int8_t>(64 + (i + s) % 12),
                  kTicksRonde / perMeasure);
    }
  }
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return doc;
}

// Lays the document's pages out as the recomputation does in the view mode (2: for an output
// at dpi).
inline void Dispose(DocumentPartition* doc, int32_t mode, int16_t dpi) {
  PartitionHandle score = doc->currentScore;
  (*score)->viewKind = mode;
  (*score)->resolutionV = dpi;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
}

// The SVG writer installed and a first page exported, which lays the pages out and makes the
// fonts; false when the export failed.
inline bool PremierePageSVG(DocumentPartition* doc) {
  InstalleDocumentSVG();
  Rect r{};
  Handle premier = ExportePagesSVG(doc, 1, 1, &r);
  if (premier == nullptr) return false;
  IxelDisposeHandle(premier);
  return true;
}

}  // namespace benchpages
