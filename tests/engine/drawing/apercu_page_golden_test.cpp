// A page of the engraved test score recorded as a page preview picture, drawn back at 72 dpi
// against its golden image (page_preview_72.png).
#include <gtest/gtest.h>

#include "engine/layout/ApercuPage.h"
#include "engine/layout/Impression.h"
#include "engine/score/TableMesures.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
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

}  // namespace
