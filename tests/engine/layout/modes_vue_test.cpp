// View modes: the mode tests, the mode setter's zoom, scale and views, the page-view toggle
// and the control-handle switch.
#include <gtest/gtest.h>

#include "engine/layout/MetriquesPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "support/ScoreFixture.h"

namespace {

// Each test gets a score and a document that point at each other, because some of the tested calls
// start from the score and others from the document. Both hold state that the tests overwrite
// directly.
class ModesVue : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(2);
    (*score)->document = &doc;
    (*score)->resolutionV = 300;
    doc.currentScore = score;
    // -1 is the value held outside the page modes; entering one from mode 0 swaps in
    // rememberedView.
    doc.currentView = -1;
    doc.rememberedView = 3;
    doc.views = IxelNewHandleClear(8 * sizeof(VueRecord), FourCC("vue "));  // views 0 to 7
    doc.documentScale = 1.0f;
    // Differs from documentScale, so a test can tell which of the two a result came from.
    doc.metriquesPages.echellePage = 0.7f;
    SetDpiEcran(96);
  }
  void TearDown() override {
    LibereVuesDocument(&doc);
    ScoreFixture::TearDown();
  }
};

TEST_F(ModesVue, ModeTests) {
  // The expected resolution is 72 in mode 0, the screen's 96 in mode 1, resolutionV in modes 2 and
  // 3, and 0 for a mode out of range.
  struct Cas {
    int32_t mode;
    int32_t vue;
    bool un, page;
    float resolution;
  } cases[] = {
      {0, 0, false, false, 72.0f},
      {1, 1, true, false, 96.0f},
      {2, 2, false, true, 300.0f},
      {3, 3, false, true, 300.0f},
      {4, 4, false, false, 0.0f},
      {-1, -1, false, false, 0.0f},
  };
  for (const Cas& c : cases) {
    (*score)->viewKind = c.mode;
    EXPECT_EQ(GetVueMode(score), c.vue);
    EXPECT_EQ(IsVueMode1(score), c.un) << c.mode;
    EXPECT_EQ(IsDocVueMode1(&doc), c.un) << c.mode;
    EXPECT_EQ(IsPartitionVueModePage(score), c.page) << c.mode;
    EXPECT_EQ(IsVueModePage(&doc), c.page) << c.mode;
    EXPECT_EQ(GetResolutionVue(score), c.resolution) << c.mode;
  }
  // The last case left the mode at -1, which has no scale.
  EXPECT_EQ(EchelleModeVue(score), 0.0f);
  EXPECT_EQ(GetVueMode(nullptr), 0);
  EXPECT_FALSE(IsVueMode1(nullptr));
  EXPECT_FALSE(IsPartitionVueModePage(nullptr));
  // A document without a current score answers false, like a null one.
  DocumentPartition vide{};
  EXPECT_FALSE(IsDocVueMode1(&vide));
  EXPECT_FALSE(IsVueModePage(nullptr));
}

TEST_F(ModesVue, TogglingTwiceComesBack) {
  (*score)->scrollZoom = 100;
  (*score)->resolutionH = 100;
  (*score)->resolution = 150.0f;
  (*score)->viewScale = 1.25f;
  BasculeVueMode1(&doc);
  EXPECT_EQ((*score)->viewKind, 1);
  EXPECT_EQ(doc.currentView, 3);  // the remembered view
  EXPECT_EQ((*score)->resolutionH, 150);
  EXPECT_EQ(doc.documentScale, 0.7f);
  // 96 * 0.7 / 72 is about 0.933. The comparison is exact, so the expected value keeps this mix of
  // float product and double factor.
  EXPECT_EQ((*score)->viewScale,
            static_cast<float>(static_cast<double>(96.0f * 0.7f) * (1.0 / 72.0)));
  BasculeVueMode1(&doc);
  EXPECT_EQ((*score)->viewKind, 0);
  EXPECT_EQ(doc.currentView, -1);
  EXPECT_EQ(doc.rememberedView, 3);
  EXPECT_EQ((*score)->resolutionH, 100);
  EXPECT_EQ((*score)->viewScale, 1.25f) << "the score view's own scale, not the page's";
  // Masked, since other recalculation bits may be pending too.
  EXPECT_EQ((*score)->recalcPending & RecalculPages, RecalculPages);
  // The mode setter's way through the page modes comes back to the same scale.
  for (int32_t mode : {2, 1, 0}) SetVueMode(score, mode);
  EXPECT_EQ((*score)->viewScale, 1.25f);
  EXPECT_EQ((*score)->resolutionH, 100);
}

TEST_F(ModesVue, PageModesAmongThemselvesKeepTheView) {
  SetVueMode(score, 1);
  EXPECT_EQ(doc.currentView, 3);
  doc.currentView = 5;
  // 5 and 7 differ, so a setter that reloaded the remembered view between page modes would be
  // caught.
  doc.rememberedView = 7;
  for (int32_t mode : {2, 3, 1, 1, 2}) {
    SetVueMode(score, mode);
    EXPECT_EQ((*score)->viewKind, mode);
    EXPECT_EQ(doc.currentView, 5) << mode;  // no view change
  }
  SetVueMode(score, 0);
  EXPECT_EQ(doc.currentView, -1);
  // Leaving the page modes stores the view being left, replacing the 7.
  EXPECT_EQ(doc.rememberedView, 5);
}

TEST_F(ModesVue, ScaleOfEachMode) {
  doc.metriquesPages.echellePage = 0.5f;
  (*score)->resolution = 100.0f;
  SetVueMode(score, 2);
  EXPECT_EQ(doc.documentScale, 0.5f);
  EXPECT_EQ((*score)->viewScale, static_cast<float>(300.0 / 72.0));  // the document scale is not applied
  // Mode 2 sets the zoom to 72 whatever resolution holds; mode 1 below takes it from resolution.
  EXPECT_EQ((*score)->resolutionH, 72);
  SetVueMode(score, 1);
  EXPECT_EQ((*score)->viewScale, static_cast<float>(static_cast<double>(96.0f * 0.5f) * (1.0 / 72.0)));
  EXPECT_EQ((*score)->resolutionH, 100);
  (*score)->resolution = 120.0f;
  SetVueMode(score, 1);  // the same mode again applies its zoom again
  EXPECT_EQ((*score)->resolutionH, 120);
}

TEST_F(ModesVue, ControlHandles) {
  // With the switch on, mode 0 shows the handles even when the document flag is 0, while mode 1
  // needs the flag. With the switch off, the flag cannot bring them back.
  struct Cas {
    uint8_t on;
    int32_t mode;
    uint8_t documentFlag;
    bool shown;
  } cases[] = {
      {1, 0, 0, true}, {1, 1, 0, false}, {1, 1, 1, true}, {1, 2, 1, true},
      {0, 0, 1, false}, {0, 1, 1, false},
  };
  for (const Cas& c : cases) {
    SetPoigneesAffichees(c.on);
    (*score)->viewKind = c.mode;
    doc.fichier.IsDisplayControlHandles = c.documentFlag;
    EXPECT_EQ(IsPoigneesAffichees(score), c.shown) << +c.on << " " << c.mode;
  }
  // The last case left the switch at 0, and the call returns that earlier value, not the new one.
  // It also turns the switch on for the null score check.
  EXPECT_EQ(SetPoigneesAffichees(1), 0);
  EXPECT_TRUE(IsPoigneesAffichees(nullptr));
}

TEST_F(ModesVue, DocumentScale) {
  // 5184 is 72 * 72. In mode 1, zoom 144 gives 144 * 0.7 * 96 / 5184, about 1.87, twice the result
  // at 72. Modes 2 and 3 ignore both the zoom and the 0.7.
  struct Cas {
    int32_t mode;
    int16_t zoom;
    float scale;
  } cases[] = {
      {0, 72, 0.7f * 72.0f * 72.0f / 5184.0f},
      {1, 72, 0.7f * 72.0f * 96.0f / 5184.0f},
      {1, 144, 144.0f * 0.7f * 96.0f / 5184.0f},
      {2, 72, 300.0f / 72.0f},
      {3, 200, 300.0f / 72.0f},
      {5, 72, 0.0f},
  };
  // The mode is written directly, not through the setter, so documentScale stays 1.0 and the 0.7
  // can only come from echellePage.
  for (const Cas& c : cases) {
    (*score)->viewKind = c.mode;
    (*score)->resolutionH = c.zoom;
    EXPECT_FLOAT_EQ(GetEchelleDocument(&doc), c.scale) << c.mode;
  }
  EXPECT_EQ(GetEchelleDocument(nullptr), 0.0f);
}

TEST_F(ModesVue, RedrawMarksThePageLayout) {
  (*score)->recalcPending = 0;
  RedessineDocument(&doc);
  // Pending bits started at 0, so equality also shows that no other recalculation was requested.
  EXPECT_EQ((*score)->recalcPending, RecalculPages);
  RedessineDocument(nullptr);
}

}  // namespace
