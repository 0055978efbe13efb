// The bar ruler: its texts and colours, the hit tests and the drags of bar edges and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/RegleMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/ReglagesPage.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {

// The drag the mouse makes: the points it passes, the last one where it is released.
struct Souris {
  std::vector<Point> points;
  size_t suivant = 0;
  bool shift = false, commande = false;
  int32_t redessins = 0;
};
Souris gSouris;

// Four 4/4 bars 200 units apart (notes from 30, 160 units of notes: 1000 is 160 units wide),
// their ruler strip from window x 50 + 20 + 12.
class RegleMesures : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    (*score)->resolutionH = 72;
    (*score)->widestHeader = 20;
    doc.currentScore = score;
    doc.rectVue = Rect{30, 50, 330, 950};
    (*score)->document = &doc;
    SetZoomResolution(72);
    for (int i = 0; i < 4; ++i) Mesure(score, i).DisplayedBarNumber = static_cast<int16_t>(i + 1);
    gSouris = Souris{};
    RappelsRegle r{};
    r.suitSouris = [](Point* p) {
      *p = gSouris.points[gSouris.suivant];
      return ++gSouris.suivant < gSouris.points.size();
    };
    r.shift = [] { return gSouris.shift; };
    r.commande = [] { return gSouris.commande; };
    r.redessine = [](DocumentPartition*, uint16_t) { ++gSouris.redessins; };
    InstalleRappelsRegle(r);
  }
  void TearDown() override {
    ResetRegleMesures();
    ScoreFixture::TearDown();
  }
  // Drags from window x h to each x of the list (the last one released).
  void Glisse(int16_t h, std::initializer_list<int16_t> xs) {
    for (int16_t x : xs) gSouris.points.push_back(Point{40, x});
    GlisseBordMesure(&doc, Point{40, h});
  }
  static constexpr int16_t kBande = 50 + 20 + 12;
  int16_t Stockee(int n) { return Mesure(score, n).Scale; }
};

TEST_F(RegleMesures, NumbersShowTheirPositionWhenTheyDifferOrAreHidden) {
  Mesure(score, 1).DisplayedBarNumber = 7;
  Mesure(score, 2).DisplayedBarNumber = 0;
  struct Cas {
    int bar;
    const char* texte;
  } cas[] = {{0, "1"}, {1, "7 (2)"}, {2, "(3)"}, {3, "4"}};
  for (const Cas& c : cas) {
    char texte[32];
    TexteNumeroRegle(score, c.bar, texte, sizeof texte);
    EXPECT_STREQ(texte, c.texte);
  }
}

TEST_F(RegleMesures, BarsOutsideThePrintRangeAreCyan) {
  const ObservateursModele avant = Observateurs();
  ObservateursModele o = avant;
  o.reglagesPageDocument = [](DocumentPartition*, int32_t, PageSetup* out) {
    *out = PageSetup{};
    out->FirstBar = 2;
    out->LastBar = 3;
    return true;
  };
  InstalleObservateurs(o);
  const int16_t attendues[] = {273, 33, 33, 273};
  for (int b = 0; b < 4; ++b) EXPECT_EQ(CouleurNumeroRegle(&doc, b), attendues[b]) << b;
  InstalleObservateurs(avant);

  // Drawn: each shown bar's number twice (shadow, then its colour).
  testsupport::CurrentDrawingPort port(1000, 400);
  const Rect regle{30, kBande, 48, 950};
  IxelDrawLogClear();
  DessineRegleMesures(&doc, &regle, false, 0, 3 * 161280, nullptr, false, true);
  const std::string log = IxelDrawLogText();
  EXPECT_NE(log.find("\"4\""), std::string::npos) << log.substr(0, 400);
}

TEST_F(RegleMesures, HandlesAndEdgesAnswerNearTheirPlaces) {
  int32_t x = 0, d = 0, bar = -1;
  // Bar 1: notes from 230, end space from 390, right edge at window 400 + kBande - 1.
  EXPECT_EQ(TestePoigneeRegle(&doc, Point{44, static_cast<int16_t>(kBande + 235)}, &x, &d, &bar), 1);
  EXPECT_EQ(bar, 1);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(TestePoigneeRegle(&doc, Point{44, static_cast<int16_t>(kBande + 236)}, &x, &d, &bar), 0);
  EXPECT_EQ(TestePoigneeRegle(&doc, Point{44, static_cast<int16_t>(kBande + 387)}, &x, &d, &bar), 2);
  EXPECT_TRUE(PointSurBordMesure(&doc, Point{40, static_cast<int16_t>(kBande + 399 + 7)}));
  EXPECT_FALSE(PointSurBordMesure(&doc, Point{40, static_cast<int16_t>(kBande + 399 + 9)}));
  EXPECT_TRUE(PointSurPoigneeRegle(&doc, Point{46, static_cast<int16_t>(kBande + 230)}));
  EXPECT_FALSE(PointSurPoigneeRegle(&doc, Point{40, static_cast<int16_t>(kBande + 230)}));
}

TEST_F(RegleMesures, AnEdgeStopsThirtyTwoUnitsAfterTheNotesStart) {
  const int16_t bord = kBande + 400;
  Glisse(bord, {static_cast<int16_t>(bord - 100), static_cast<int16_t>(bord - 300)});
  EXPECT_EQ(Stockee(1), 32 * 1000 / 160);
  EXPECT_EQ(Stockee(0), 1000);
  EXPECT_EQ(Stockee(2), 1000);
  EXPECT_EQ(gSouris.redessins, 2);
}

TEST_F(RegleMesures, BoundaryModeKeepsTheSumAndTheNextBarAtLeast200) {
  gSouris.commande = true;
  const int16_t bord = kBande + 400;
  Glisse(bord, {static_cast<int16_t>(bord + 40)});
  EXPECT_EQ(Stockee(1), 1313);  // (440 - 230) x 1000 / 160
  EXPECT_EQ(Stockee(1) + Stockee(2), 2000);
  gSouris.points.clear();
  gSouris.suivant = 0;
  for (int i = 1; i <= 2; ++i) Mesure(score, i).Scale = 1000;
  MesuresRegulieres(4);
  (*score)->recalcPending = 0;
  Glisse(bord, {static_cast<int16_t>(bord + 250)});
  EXPECT_EQ(Stockee(2), 200);
  EXPECT_EQ(Stockee(1), 1800);
}

TEST_F(RegleMesures, ShiftDragGivesEveryBarTheSameWidth) {
  gSouris.shift = true;
  const int16_t bord = kBande + 400;
  Glisse(bord, {static_cast<int16_t>(bord + 40)});  // two bars up to the edge: 20 each
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Stockee(i), 1188) << i;  // (420 - 230) x 1000 / 160
}

}  // namespace
