// A page of the engraved test score recorded as a page preview picture, drawn back at 72 dpi
// against its golden image (page_preview_72.png).
#include <gtest/gtest.h>

#include "engine/layout/ApercuPage.h"
#include "engine/layout/Impression.h"
#include "engine/score/TableMesures.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScorePixels.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"
#include "toolkit/drawing/IxelPictures.h"

namespace {

class ApercuPageGravee : public drawingtest::PagesFixture {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    InstallePages();
    doc = testsupport::GenerePartitionGravee();
    ASSERT_NE(doc, nullptr);
    PapierA4(doc);
  }
  void TearDown() override {
    if (doc != nullptr && doc->currentScore != nullptr) LibereMiseEnPage(doc->currentScore);
    FreePagePreview();
    testsupport::LiberePartitionGravee(doc);
    RetirePages();
  }
};

TEST_F(ApercuPageGravee, FirstPageOfATwoPageScoreMatchesItsGolden) {
  PartitionHandle score = doc->currentScore;
  AjouteMesuresFin(score, 60);
  (*score)->resolutionV = 72;
  Dispose(score, 2);
  ASSERT_GE(NbEntreesTablePages(score), 2);
  const InfoPapier page{0, 72, 72, Rect{0, 0, 842, 595}};
  const int32_t suite = CreatePagePreview(doc, nullptr, &page, DessinePageVueImprimee, nullptr, 1,
                                          static_cast<int16_t>(NbEntreesTablePages(score)));
  EXPECT_NE(suite, 0);
  ASSERT_NE(GetPagePreviewPicture(), nullptr);
  drawingtest::WhitePort port(595, 842);
  const Rect r{0, 0, 842, 595};
  DrawPicture(GetPagePreviewPicture(), &r);
  EXPECT_GT(port.Ink(r), 500);
  EXPECT_TRUE(testsupport::MatchesGolden("page_preview_72", testsupport::ImageOf32(port->drawBase, 595, 842, port->rowBytes),
                                         40, 595 * 842 / 500));
}

// A page drawn for a 144 dpi output fills its paper as at 72 dpi, at twice the pixels, whether
// into an offscreen or recorded as a preview picture.
TEST_F(ApercuPageGravee, PagesAt144DpiKeepTheirSizeOnThePaper) {
  auto inkBox = [&](int16_t dpi, bool preview) {
    const int16_t w = static_cast<int16_t>(595 * dpi / 72), h = static_cast<int16_t>(842 * dpi / 72);
    const InfoPapier page{0, dpi, dpi, Rect{0, 0, h, w}};
    const Rect r{0, 0, h, w};
    drawingtest::WhitePort port(w, h);
    if (preview) {
      CreatePagePreview(doc, nullptr, &page, DessinePageVueImprimee, nullptr, 1, 1);
      DrawPicture(GetPagePreviewPicture(), &r);
    } else {
      DessinePageVueImprimee(doc, nullptr, nullptr, 1, 1, 1, &page);
    }
    Rect box{};
    EXPECT_GT(port.Ink(r, &box), 500) << dpi;
    return box;
  };
  for (bool preview : {false, true}) {
    const Rect a = inkBox(72, preview), b = inkBox(144, preview);
    for (auto [at72, at144] : {std::pair{a.left, b.left}, {a.top, b.top}, {a.right, b.right}, {a.bottom, b.bottom}})
      EXPECT_NEAR(at144, 2 * at72, 4) << preview;
  }
}

}  // namespace

namespace {

// The rows of a column where a horizontal line crosses it: runs of pixels darker than light
// grey (a scaled picture draws a thin line as two grey rows), each by its middle. Empty when a
// run is thicker than a line (the column meets a head, a stem, a bar line or a letter).
std::vector<double> LignesColonne(const testsupport::Image& image, int x) {
  std::vector<double> lignes;
  int y = 0;
  while (y < image.height) {
    auto fonce = [&](int yy) { return (image.At(x, yy) & 0xFF) < 200; };
    if (!fonce(y)) { ++y; continue; }
    int e = y;
    while (e + 1 < image.height && fonce(e + 1)) ++e;
    if (e - y > 2) return {};
    lignes.push_back((y + e) / 2.0);
    y = e + 1;
  }
  return lignes;
}

// At a page scale below 1 the preview shows the page as it prints: its picture, drawn on the
// paper, crosses a column through the staves at the rows of the printed page,
// and the printed staff space is the scale times the one at scale 1.
TEST_F(ApercuPageGravee, APreviewAtAPageScaleShowsThePageAsItPrints) {
  const InfoPapier feuille{0, 72, 72, Rect{0, 0, 842, 595}};
  const Rect r{0, 0, 842, 595};
  auto page = [&](float echelle, bool apercu) {
    Reglages().Scale = echelle;
    doc->documentScale = doc->metriquesPages.echellePage = echelle;
    drawingtest::WhitePort port(595, 842);
    if (apercu) {
      CreatePagePreview(doc, nullptr, &feuille, DessinePageVueImprimee,
                        [](DocumentPartition*, int16_t) { return &Reglages(); }, 1, 1);
      DrawPicture(GetPagePreviewPicture(), &r);
    } else {
      DessinePageVueImprimee(doc, nullptr, nullptr, 1, 1, 1, &feuille);
    }
    return testsupport::ImageOf32(port->drawBase, 595, 842, port->rowBytes);
  };
  const testsupport::Image pleine = page(1.0f, false), imprimee = page(0.7f, false), vue = page(0.7f, true);
  // A column that crosses only lines on all three pictures, the same lines on the printed page
  // and its preview (a lyric hyphen may fall a pixel beside the column on one of them).
  auto traversable = [&](int c) {
    const size_t n = LignesColonne(imprimee, c).size();
    return LignesColonne(pleine, c).size() >= 5 && n >= 5 && LignesColonne(vue, c).size() == n;
  };
  int x = 150;
  while (x < 560 && !traversable(x)) ++x;
  ASSERT_LT(x, 560) << "no column crosses only staff lines";
  const std::vector<double> plein = LignesColonne(pleine, x), imprimees = LignesColonne(imprimee, x),
                            apercu = LignesColonne(vue, x);
  Reglages().Scale = 1.0f;
  ASSERT_GE(plein.size(), 5u);
  ASSERT_GE(imprimees.size(), 5u);
  EXPECT_NEAR(imprimees[4] - imprimees[0], 0.7 * (plein[4] - plein[0]), 2);
  // The preview lays out at its own resolution: rows may differ by the rounding of each.
  ASSERT_EQ(apercu.size(), imprimees.size());
  EXPECT_NEAR(apercu[4] - apercu[0], imprimees[4] - imprimees[0], 1);
  for (size_t i = 0; i < apercu.size(); ++i) EXPECT_NEAR(apercu[i], imprimees[i], 5) << "line " << i;
}

}  // namespace
