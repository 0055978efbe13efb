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
#include "engine/layout/AjustementPages.h"
#include "engine/layout/VuePage.h"
#include "engine/score/Partition.h"
#include "engine/hooks/EngineHooks.h"
#include "support/PartitionGravee.h"
#include "support/PartitionsGenerees.h"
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

// Two staves of 24 one-note measures on A4 with margins, laid out on pages, in a document of no
// window; the page view or the scrolled view of a 720 x 560 window.
class PagesPartitionGeneree : public PagesFixture {
 protected:
  static constexpr int16_t kLargeur = 720, kHauteur = 560;
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  void SetUp() override {
    InstallePages();
    CableEngineHooks();
    testsupport::Generation g;
    g.staves = 2;
    g.measures = 24;
    g.notesPerMeasure = 1;
    score = testsupport::GenerePartition(g);
    ASSERT_NE(score, nullptr);
    doc.currentScore = score;
    (*score)->document = &doc;
    PapierA4AvecMarges(&doc);
    MetEnPageDocument(&doc, false, false);
    staff = (*score)->staves[0];
  }
  void TearDown() override {
    if (score != nullptr) {
      LibereMiseEnPage(score);
      LiberePartition(score);
    }
    InstallEngineHooks(EngineHooks{});
    RetirePages();
  }
  void Vue(bool page) {
    if (page) {
      doc.rectVue = Rect{0, 0, kHauteur, kLargeur};
      Dispose(score, 1);
      ASSERT_TRUE(IsVueMode1(score));
    } else {
      (*score)->viewKind = 0;
      testsupport::PrepareVueDefilee(&doc, 72, kLargeur, kHauteur);
      RecalculePartition(score, RecalculHorizontal | RecalculTemps);
      ASSERT_FALSE(IsVueMode1(score));
    }
  }
};

}  // namespace drawingtest
