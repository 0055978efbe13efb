// The score area of a pane, its invalidation and clip, staff placement in the scrolled
// view and auto-scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/drawing/Accompagnements.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/links/Plages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Document.h"
#include "engine/score/Recalcul.h"
#include "support/DrawingPort.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

bool operator==(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class ZonePartitionTest : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(2);
    doc.currentScore = score;
    doc.rectVue = Rect{100, 50, 500, 700};
    (*score)->widestHeader = 16;
    SetIconeZoomAffichee(false);
  }
  Rect Zone(uint16_t flags) {
    Rect r{};
    ZonePartition(&doc, flags, &r);
    return r;
  }
  // Shown staves of the given heights; band flags as given.
  void Staves(std::vector<int16_t> heights) {
    for (int16_t h : heights) {
      PorteeHandle s = AddStaff();
      (*s)->shown = 1;
      (*s)->hauteurPortee = h;
    }
  }
};

TEST_F(ZonePartitionTest, AreaByViewModeAndFlags) {
  doc.fichier.IsRulerDisplayed = 1;
  struct Cas {
    int32_t viewKind;
    uint16_t flags;
    Rect expected;
  } cas[] = {
      {2, 0, {0, 0, 32767, 32767}},
      {3, 15, {0, 0, 32767, 32767}},
      {1, 0, {100, 50, 500, 700}},
      {0, 15, {100, 50, 500, 700}},
      {0, 0, {119, 78, 500, 700}},   // ruler 19, header 16 + margin 12
      {0, 2, {119, 66, 500, 700}},   // margin kept
      {0, 4, {100, 78, 500, 700}},   // bands kept
      {0, 8, {119, 62, 500, 700}},   // header column kept
  };
  for (const Cas& c : cas) {
    (*score)->viewKind = c.viewKind;
    EXPECT_TRUE(Zone(c.flags) == c.expected) << c.viewKind << " " << c.flags;
  }
  SetIconeZoomAffichee(true);
  (*score)->viewKind = 0;
  EXPECT_EQ(Zone(0).left, 50 + 16 + 24);
  SetIconeZoomAffichee(false);
}

TEST_F(ZonePartitionTest, BandsStackUnderTheRulerRightOfTheHeader) {
  doc.fichier.IsRulerDisplayed = 1;
  doc.fichier.IsChordGridDisplayed = 1;
  doc.fichier.IsRythmMatrixDisplayed = 1;
  doc.fichier.IsAccompaniementsMatrixDisplayed = 1;
  (*score)->chordGridRowHeight = 20;
  (*score)->rangeList0 = NouvelleListePlages(0);
  (*score)->rangeList1 = NouvelleListePlages(1);
  reinterpret_cast<ListePlages*>(*(*score)->rangeList0)->bandHeight = 42;
  reinterpret_cast<ListePlages*>(*(*score)->rangeList1)->bandHeight = 14;
  EXPECT_EQ(HauteurMatriceRythmes(&doc), 14);
  EXPECT_EQ(HauteurBandeaux(&doc), 19 + 20 + 14 + 42);
  Rect grid{}, accompaniments{};
  RectGrilleAccords(&doc, &grid);
  RectMatriceAccompagnements(&doc, &accompaniments);
  EXPECT_TRUE(grid == (Rect{119, 78, 138, 700}));
  EXPECT_TRUE(accompaniments == (Rect{153, 78, 194, 700}));
  doc.copieFenetreValide = 1;
  IxelDrawLogClear();
  InvalideBandeGrilleDocument(&doc);
  EXPECT_NE(std::string(IxelDrawLogText()).find("InvalideRect 78 119 700 138"), std::string::npos);
  EXPECT_EQ(doc.copieFenetreValide, 0);
  // The header column of the band: from the area's left edge, the menu button's width.
  IxelDrawLogClear();
  InvalideEnteteGrille(&doc);
  EXPECT_NE(std::string(IxelDrawLogText()).find("InvalideRect 50 119 62 138"), std::string::npos) << IxelDrawLogText();
  doc.fichier.IsChordGridDisplayed = 0;
  IxelDrawLogClear();
  InvalideEnteteGrille(&doc);
  EXPECT_EQ(std::string(IxelDrawLogText()).find("InvalideRect"), std::string::npos) << "a hidden grid marks nothing";
  doc.fichier.IsChordGridDisplayed = 1;
  // The range bands: under the grid, across the whole view with the header column.
  IxelDrawLogClear();
  InvalideBandeauPlages(&doc);
  EXPECT_NE(std::string(IxelDrawLogText()).find("InvalideRect 50 139 700 195"), std::string::npos) << IxelDrawLogText();
  doc.fichier.IsRythmMatrixDisplayed = 0;
  EXPECT_EQ(HauteurMatriceRythmes(&doc), 0);
  doc.fichier.IsAccompaniementsMatrixDisplayed = 0;
  IxelDrawLogClear();
  InvalideBandeauPlages(&doc);
  EXPECT_EQ(std::string(IxelDrawLogText()).find("InvalideRect"), std::string::npos) << "hidden bands mark nothing";
  LibereListePlages(&(*score)->rangeList0);
  LibereListePlages(&(*score)->rangeList1);
}

TEST_F(ZonePartitionTest, InvalidationAddsTheAreaAndForgetsTheHighlight) {
  EXPECT_EQ(InvalideZonePartition(nullptr, 1), 0);
  Staves({40, 40});
  (*staves[0])->evenementSurligne = 3;
  (*staves[1])->evenementSurligne = 5;
  doc.copieFenetreValide = 1;
  IxelDrawLogClear();
  EXPECT_EQ(InvalideZonePartition(&doc, 0), 0);
  EXPECT_EQ(doc.copieFenetreValide, 0);
  EXPECT_EQ((*staves[0])->evenementSurligne, 3);
  EXPECT_NE(std::string(IxelDrawLogText()).find("InvalideRect 78 100 700 500"), std::string::npos);
  EXPECT_EQ(InvalideZonePartition(&doc, 1), 0);
  EXPECT_EQ((*staves[0])->evenementSurligne, -1);
  EXPECT_EQ((*staves[1])->evenementSurligne, -1);
}

TEST_F(ZonePartitionTest, ClipIsTheAreaAndTheSavedClipComesBack) {
  testsupport::CurrentDrawingPort port(800, 600);
  Rect whole{0, 0, 600, 800};
  ClipRect(&whole);
  RgnHandle saved = ClipZonePartitionStd(&doc);
  ASSERT_NE(saved, nullptr);
  RgnHandle now = NewRgn();
  GetClip(now);
  Rect bounds;
  bounds = (*now)->rgnBBox;
  EXPECT_TRUE(bounds == Zone(0));
  RestaureClip(saved);
  GetClip(now);
  bounds = (*now)->rgnBBox;
  EXPECT_TRUE(bounds == whole);
  DisposeRgn(now);
}

TEST_F(ZonePartitionTest, StavesPlacedAroundTheVisibleBand) {
  // View top 100 with the ruler: a staff is in sight when y + h >= 119 and y < 500.
  doc.fichier.IsRulerDisplayed = 1;
  doc.rectVue = Rect{100, 0, 500, 300};
  Staves({81, 30, 50, 400, 60});
  (*staves[2])->shown = 0;
  PlacePorteesVueDefilee(&doc);
  struct Cas {
    int16_t top, bottom;
  } expected[] = {
      {19, 19},    // ends before the bands: out of sight
      {100, 130},  // ends at 119 + 11: placed
      {130, 130},  // hidden: empty at the current y, nothing moves
      {130, 530},
      {530, 530},  // starts at the bottom: not placed
  };
  for (size_t i = 0; i < staves.size(); i++) {
    EXPECT_EQ((*staves[i])->frame.top, expected[i].top) << i;
    EXPECT_EQ((*staves[i])->frame.bottom, expected[i].bottom) << i;
    EXPECT_EQ((*staves[i])->frame.left, 12) << i;
    EXPECT_EQ((*staves[i])->frame.right, 300) << i;
  }
}

// A recomputation places the continuous view's staves; the page view keeps its frames.
TEST_F(ZonePartitionTest, RecomputingTheScorePlacesTheStaves) {
  doc.rectVue = Rect{0, 0, 500, 300};
  (*score)->document = &doc;
  Staves({0, 0});
  (*staves[0])->staffHeight = 50;
  (*staves[1])->staffHeight = 30;
  InvalideCalculsPartition(score, RecalculHorizontal);
  RecalculePartition(score, RecalculHorizontal);
  EXPECT_TRUE((*staves[0])->frame == (Rect{0, 12, 50, 300}));
  EXPECT_TRUE((*staves[1])->frame == (Rect{50, 12, 80, 300}));
  (*score)->viewKind = 2;
  (*staves[0])->frame = Rect{5, 5, 9, 9};
  PlaceCadresPortees(&doc);
  EXPECT_TRUE((*staves[0])->frame == (Rect{5, 5, 9, 9}));
  (*score)->document = nullptr;
}

TEST_F(ZonePartitionTest, StaffEndingExactlyAtTheBandsIsPlaced) {
  doc.fichier.IsRulerDisplayed = 1;
  doc.rectVue = Rect{100, 0, 500, 300};
  Staves({100, 381, 10});
  PlacePorteesVueDefilee(&doc);
  // 19 + 100 = view top + bands: in sight; the last starts at 500, the view's bottom.
  EXPECT_EQ((*staves[0])->frame.bottom - (*staves[0])->frame.top, 100);
  EXPECT_EQ((*staves[1])->frame.top, 119);
  EXPECT_EQ((*staves[2])->frame.top, (*staves[2])->frame.bottom);
}

// The staves of a group (each joined to the next but the last) share the first one's band,
// as the voices of one imported staff do; a hidden last member still ends the band.
TEST_F(ZonePartitionTest, AGroupSharesItsFirstStaffsBand) {
  doc.rectVue = Rect{0, 0, 500, 300};
  Staves({50, 20, 20, 30});
  (*staves[0])->joinToNext = 1;
  (*staves[1])->joinToNext = 1;  // stays in the run
  PlacePorteesVueDefilee(&doc);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ((*staves[i])->frame.top, 0) << i;
    EXPECT_EQ((*staves[i])->frame.bottom, 50) << i;
  }
  EXPECT_EQ((*staves[3])->frame.top, 50);
  EXPECT_EQ((*staves[3])->frame.bottom, 80);
  (*staves[2])->shown = 0;
  PlacePorteesVueDefilee(&doc);
  EXPECT_EQ((*staves[1])->frame.top, 0);
  EXPECT_EQ((*staves[3])->frame.top, 50);
}

TEST_F(ZonePartitionTest, AutoScrollOnTheInsetEdges) {
  static std::vector<int32_t> steps;
  steps.clear();
  EngineHooks hooks{};
  hooks.defileHorizontal = [](DocumentPartition*, int32_t s) { steps.push_back(s); };
  hooks.defileVertical = [](DocumentPartition*, int32_t s) { steps.push_back(1000 + s); };
  InstallEngineHooks(hooks);
  testsupport::CurrentDrawingPort port(800, 600);
  // Area {100, 78, 500, 700}, inset to 105, 83, 495, 695.
  auto at = [](int v, int h) { return static_cast<int32_t>((static_cast<uint32_t>(v) << 16) | (h & 0xFFFF)); };
  EXPECT_EQ(DefilementAutomatique(&doc, at(300, 83), 1, 1), 0);  // on the left edge
  EXPECT_EQ(DefilementAutomatique(&doc, at(300, 695), 1, 1), 1);  // on the right edge
  EXPECT_EQ(DefilementAutomatique(&doc, at(104, 300), 1, 1), 1);
  EXPECT_EQ(DefilementAutomatique(&doc, at(495, 82), 1, 0), 1);
  EXPECT_EQ(steps, (std::vector<int32_t>{-20160, 1016, 20160}));
  (*score)->viewKind = 1;
  steps.clear();
  EXPECT_EQ(DefilementAutomatique(&doc, at(300, 0), 1, 0), 1);
  EXPECT_EQ(steps, (std::vector<int32_t>{16}));
  InstallEngineHooks(EngineHooks{});
}

TEST_F(ZonePartitionTest, RedrawErasesTheUpdateRectAndDrawsTheMarginLine) {
  drawingtest::WhitePort port(800, 600);
  port->foreColor = RGBColor{0, 0, 0};
  Rect all{0, 0, 600, 800};
  PaintRect(&all);
  doc.rectVue = Rect{50, 0, 550, 700};
  doc.fichier.IsRulerDisplayed = 1;
  Staves({100, 100});
  Rect empty{200, 200, 200, 400};
  RedessineZonePartition(&doc, &empty);
  EXPECT_EQ(port.Ink(Rect{0, 0, 600, 800}), 600 * 800);  // nothing drawn
  Rect update{100, 0, 300, 400};
  RedessineZonePartition(&doc, &update);
  // Erased inside the update rectangle, the margin line at x = 11 below the ruler only.
  EXPECT_EQ(port.Ink(Rect{100, 12, 300, 400}), 0);
  EXPECT_EQ(port.Ink(Rect{100, 11, 300, 12}), 300 - 100);
  EXPECT_EQ(port.Ink(Rect{0, 0, 100, 800}), 100 * 800);
  EXPECT_EQ((*staves[0])->frame.top, 50 + 19);
  EXPECT_EQ((*staves[1])->frame.top, 50 + 19 + 100);
  // With the pane's own drawing port the margin line is left out.
  doc.portDessin = port.get();
  RedessineZonePartition(&doc, &update);
  EXPECT_EQ(port.Ink(Rect{100, 0, 300, 400}), 0);
}

// The frame keeps to the score area: its part over the header column is not drawn, and the clip
// comes back.
TEST_F(ZonePartitionTest, AFrameInTheAreaIsClippedToIt) {
  drawingtest::WhitePort port(800, 600);
  Rect whole{0, 0, 600, 800};
  ClipRect(&whole);
  const Rect r{150, 60, 200, 300};
  EncadreDansZonePartition(&doc, &r, 0);
  EXPECT_EQ(port.Ink(Rect{150, 60, 200, 78}), 0) << "the part left of the area";
  EXPECT_EQ(port.Ink(Rect{150, 78, 151, 300}), 300 - 78);
  EXPECT_EQ(port.Ink(Rect{151, 299, 199, 300}), 199 - 151);
  EXPECT_EQ(port.Ink(Rect{151, 78, 199, 299}), 0);
  RgnHandle now = NewRgn();
  GetClip(now);
  EXPECT_TRUE((*now)->rgnBBox == whole);
  DisposeRgn(now);
  // Turned, the frame still stays within the area.
  const Rect large{150, 20, 400, 300};
  EncadreDansZonePartition(&doc, &large, 30);
  EXPECT_EQ(port.Ink(Rect{0, 0, 600, 78}), 0);
  EXPECT_GT(port.Ink(Rect{100, 78, 500, 700}), 300);
}

}  // namespace
