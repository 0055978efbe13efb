// What the page golden tests share: the application's resource file, its model notifications
// with a page setup of the test's own (scale 1), the shell's drawing services, and a score
// laid out as the recomputation lays it out in a view mode.
#pragma once

#include "engine/CablageMoteur.h"
#include <gtest/gtest.h>

#include <cstring>

#include "engine/ObservateursMoteur.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Recalcul.h"
#include "support/TestEnvironment.h"
#include "toolkit/resources/IxelResources.h"

namespace drawingtest {

class PagesFixture : public ::testing::Test {
 protected:
  int16_t ressources = -1;
  ObservateursModele avant{};
  static PageSetup& Reglages() {
    static PageSetup ps;
    return ps;
  }
  void InstallePages() {
    ressources = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InitReglagesPage(&Reglages(), 0);
    Reglages().Scale = 1.0f;
    t.reglagesPageDocument = [](DocumentPartition*, int32_t, PageSetup* out) {
      *out = Reglages();
      return true;
    };
    InstalleObservateurs(t);
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
    CableDessinPage();
  }
  void RetirePages() {
    InstalleRappelsDessinPage(RappelsDessinPage{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    if (ressources > 0) CloseResFile(ressources);
    InstalleObservateurs(avant);
    SetDpiEcran(72);
    ResetZoomGlobals();
  }
  static void TitreTexte(TitreDocument* t, const char* text, int16_t size, int8_t placement) {
    std::strcpy(t->text, text);
    t->style = TextStyleRecord{20, 0, size, 0, 0, 0, 0};
    t->placement = placement;
  }
  // The document on A4 paper at scale 1.
  static void PapierA4(DocumentPartition* doc) {
    doc->fichier.paper[0] = doc->fichier.paper[1] = Rect{0, 0, 842, 595};
    doc->documentScale = 1.0f;
    doc->metriquesPages.echellePage = 1.0f;
    doc->metriquesPages.echelleDefilement = 1.0f;
  }
  // A4 as the program's default print record has it: the page inside the paper's margins.
  static void PapierA4AvecMarges(DocumentPartition* doc) {
    PapierA4(doc);
    doc->fichier.paper[0] = Rect{-18, -18, 824, 577};
    doc->fichier.paper[1] = Rect{0, 0, 806, 559};
  }
  // Lays the score out and places its pages as the recomputation does in the view mode.
  static void Dispose(PartitionHandle score, int32_t mode) {
    (*score)->viewKind = mode;
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    ASSERT_GT(NbEntreesTablePages(score), 0);
  }
};

}  // namespace drawingtest
