// Pages of a generated score (two staves of whole notes, a title and a composer) drawn through the
// application's drawing services: page 1 rendered for an output (view mode 2) at 144 dpi,
// and the page view of a window at 72 and 144 dpi on the desk picture, against their golden
// images (page_render_144.png, page_view_72.png, page_view_144.png).
#include <cstring>
#include <string>

#include "engine/ObservateursMoteur.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/MargesPage.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/EngineUtils.h"
#include "support/GoldenImage.h"
#include "support/PartitionsGenerees.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"
#include "toolkit/resources/IxelResources.h"

namespace {

class PagesGolden : public drawingtest::PagesFixture {
 protected:
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  void SetUp() override {
    InstallePages();
    testsupport::Generation g;
    g.staves = 2;
    g.measures = 24;
    g.notesPerMeasure = 1;
    score = testsupport::GenerePartition(g);
    ASSERT_NE(score, nullptr);
    doc.currentScore = score;
    (*score)->document = &doc;
    TitreTexte(&doc.fichier.titles[0], "Sonatine", 24, 1);
    TitreTexte(&doc.fichier.titles[1], "A. Compositeur", 14, -1);
    // The names keep within the printable page on every system (they may reach into the margins).
    PapierA4AvecMarges(&doc);
    // As the staff settings do once a name changed: the indents make room for the names.
    RappelsAjustementPages ajustement{};
    ajustement.ecritValeurMesure = SetMeasureEventValue;
    InstalleRappelsAjustementPages(ajustement);
    MetEnPageDocument(&doc, false, false);
  }
  void Dispose(int32_t mode) { PagesFixture::Dispose(score, mode); }
  void TearDown() override {
    InstalleRappelsAjustementPages(RappelsAjustementPages{});
    if (score != nullptr) {
      LibereMiseEnPage(score);
      LiberePartition(score);
    }
    RetirePages();
  }
  testsupport::Image Image(const drawingtest::WhitePort& port, int w, int h) {
    return testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
  }
};

TEST_F(PagesGolden, RenderedPageAt144Dpi) {
  (*score)->resolutionV = 144;
  Dispose(2);
  // The printable page, as an output receives it (its origin at the printable corner).
  const int w = 559 * 2, h = 806 * 2;
  drawingtest::WhitePort port(static_cast<int16_t>(w), static_cast<int16_t>(h));
  ResynchroniseEchellePageVue(&doc, 0);
  DessinePage(&doc, 1, 1, static_cast<int16_t>(NbEntreesTablePages(score)));
  const testsupport::Image image = Image(port, w, h);
  if (const char* garde = getenv("TESSARO_KEEP_PAGE")) testsupport::WritePng(garde, image);
  EXPECT_TRUE(testsupport::MatchesGolden("page_render_144", image, 40, w * h / 500));
}

TEST_F(PagesGolden, PageViewAt72And144Dpi) {
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    SetDpiEcran(dpi);
    doc.rectVue = Rect{0, 0, 560, 720};
    doc.peindreFondBureau = 1;
    Dispose(1);
    drawingtest::WhitePort port(720, 560);
    DessineVuePage(&doc);
    EXPECT_TRUE(testsupport::MatchesGolden("page_view_" + std::to_string(dpi), Image(port, 720, 560), 40, 720 * 560 / 500));
  }
  SetDpiEcran(72);
}

}  // namespace
