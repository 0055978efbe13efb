/*
 * Plays the mouse side of links through the engine calls: two clicks that join symbols, the
 * pending link drawn under the mouse, the search for a handle under a point, drags of a handle or
 * of the whole link, and a popup choice. Mouse moves and popup answers are scripted in advance,
 * and undo steps are caught by a hook into a global list. The results are then read from the
 * link's block on its start symbol.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/BarGeometry.h"
#include "engine/layout/PageLayout.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/Document.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/hooks/EngineHooks.h"
#include "links_fixture.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Height follows pitch alone, so expected points can be worked out by hand: pitch 60 stands at
// -240 and 62 at -248, which is higher on the page.
int32_t PositionPoints(PorteeHandle, int32_t, int32_t, EvenementRecord* ev, int32_t*) { return -4 * ev->pitch; }

std::vector<int> gUndoLiens;

class EditionLiaisons : public LinksFixture {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    // At 72 a view unit is one point, so mouse distances compare directly with the offsets in a
    // block.
    SetZoomResolution(72);
    SetAjusteCouleAutomatiques(false);
    MakeScore(2);
    ChoixPaletteDivers = 1;
    gUndoLiens.clear();
    EngineHooks hooks{};
    // Keeps the label of the undo step, so tests can check both which steps were taken and how
    // many.
    hooks.rememberUndoStepForPart = [](PorteeHandle, int16_t label) {
      gUndoLiens.push_back(label);
      return true;
    };
    InstallEngineHooks(hooks);
  }
  void TearDown() override {
    // Must come before the base TearDown, while the staff of a gesture left pending by a test
    // still exists.
    AnnuleLiaisonEnCours();
    ChoixPaletteDivers = 0;
    SetSuiviSouris(nullptr, 0);
    SetReponsesPopup(nullptr, 0);
    InstallEngineHooks(EngineHooks{});
    SetAjusteCouleAutomatiques(true);
    LinksFixture::TearDown();
  }
  PorteeHandle Laid(std::initializer_list<Evt> evts) {
    PorteeHandle s = Staff(evts);
    (*s)->ops.positionPoints = PositionPoints;
    (*s)->layoutValues[0] = 8;
    (*s)->layoutValues[1] = 16;
    return s;
  }
  static BlocLiaison Bloc(PorteeHandle s, int32_t n) {
    BlocLiaison b{};
    EXPECT_TRUE(GetDonneesLiaison(s, n, &b));
    return b;
  }
  // A failed ASSERT leaves this helper but not the test that called it, so callers hand in zeroed
  // points rather than unset ones.
  static void Points(PorteeHandle s, int32_t n, PointLiaison* S, PointLiaison* K, PointLiaison* E) {
    PorteeHandle fin = nullptr;
    int32_t f = -1;
    ASSERT_TRUE(CalculePointsLiaison(false, s, n, false, -1, S, K, E, nullptr, JeuLiaisons, &fin, &f));
  }
};

TEST_F(EditionLiaisons, TheLinkToolJoinsTwoClickedSymbols) {
  PorteeHandle s = Laid({{60, 40320}, {62, 40320}, {60, 40320}, {60, 40320}});
  // The start clicked again cancels the started link.
  EXPECT_EQ(GesteLiaison(doc, 0, s, JeuLiaisons), 1);
  EXPECT_EQ(ChoixPaletteDivers, 2);
  // The first click already gives the start an id, before there is an end to pair it with; the
  // second click on it must take the id away.
  EXPECT_NE(GetLiaisonDebut(s, 0, nullptr, JeuLiaisons), 0);
  GesteLiaison(doc, 0, s, JeuLiaisons);
  EXPECT_EQ(ChoixPaletteDivers, 1);
  EXPECT_EQ(GetLiaisonDebut(s, 0, nullptr, JeuLiaisons), 0);
  // Start and cancel together cost one undo step, not two.
  EXPECT_EQ(gUndoLiens, std::vector<int>{17});

  // A note to the next of the same pitch: a tie, below for stems up.
  GesteLiaison(doc, 2, s, JeuLiaisons);
  GesteLiaison(doc, 3, s, JeuLiaisons);
  EXPECT_EQ(EndsOf(s, 2).out, EndsOf(s, 3).in);
  EXPECT_NE(EndsOf(s, 2).out, 0);
  EXPECT_EQ(+Bloc(s, 2).typeLien, 2);
  EXPECT_GT(+Bloc(s, 2).hauteur, 0);
  EXPECT_EQ(+Bloc(s, 2).manuel, 0);

  // Two notes of a chord: a straight stroke.
  PorteeHandle c = Laid({{60, 40320, EvtChaine}, {67, 40320}});
  GesteLiaison(doc, 0, c, JeuLiaisons);
  GesteLiaison(doc, 1, c, JeuLiaisons);
  BlocLiaison b = Bloc(c, 0);
  EXPECT_EQ(+b.style, 5);
  EXPECT_EQ(+b.typeLien, 3);
  EXPECT_EQ(+b.epaisseur, 30);
  EXPECT_EQ(+b.manuel, 1);
  EXPECT_EQ(+b.finDy, -6);
  EXPECT_EQ(+b.positionControle, 0);

  // Closing the document of the gesture forgets it.
  DocumentPartition other{};
  GesteLiaison(&other, 1, s, JeuLiaisons);
  AnnuleGesteLiaisonDocument(&other);
  // Cancelling by a second click gave 1 back, but closing the document leaves the palette at 0.
  EXPECT_EQ(ChoixPaletteDivers, 0);
}

TEST_F(EditionLiaisons, ThePendingLinkFollowsTheMouse) {
  testsupport::CurrentDrawingPort port(300, 200);
  Rect all{0, 0, 200, 300};
  EraseRect(&all);
  PorteeHandle s = Laid({{60, 40320}, {62, 40320}});
  (*s)->ops.positionPoints = [](PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t*) { return 100; };
  DocumentPartition d{};
  GesteLiaison(&d, 0, s, JeuLiaisons);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(GetPointAccrocheSymbole(s, 0, 0, false, false, false, true, &x, &y));
  auto inked = [] {
    int n = 0;
    for (int16_t v = 0; v < 200; ++v)
      for (int16_t h = 0; h < 300; ++h) {
        RGBColor c{};
        GetCPixel(h, v, &c);
        if (c.red < 0x8000) ++n;
      }
    return n;
  };
  DessineGesteLiaison(nullptr, PackPoint(x + 150, y));  // not the gesture's document
  EXPECT_EQ(inked(), 0);
  DessineGesteLiaison(&d, PackPoint(x + 150, y));
  // The link spans about 150 columns, so the bound of 50 does not depend on its exact stroke.
  EXPECT_GT(inked(), 50);
  AnnuleLiaisonEnCours();
  EXPECT_EQ(GetLiaisonDebut(s, 0, nullptr, JeuLiaisons), 0);
}

TEST_F(EditionLiaisons, DistanceToASegment) {
  // The cases past an end are 3-4-5 triangles: (13, 4) lies 3 beyond and 4 beside (10, 0), so 5
  // away, where the distance to the endless line would be 4.
  const struct {
    PointLiaison p, a, b;
    float d;
  } cases[] = {
      {{5, 3}, {0, 0}, {10, 0}, 3.0f},     // foot on the segment
      {{13, 4}, {0, 0}, {10, 0}, 5.0f},    // past the end: the nearer end
      {{3, 5}, {0, 0}, {0, 10}, 3.0f},     // vertical, beside it
      {{3, 14}, {0, 0}, {0, 10}, 5.0f},    // vertical, past its end
      {{0, 0}, {0, 0}, {10, 10}, 0.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(DistancePointSegment(c.p, c.a, c.b), c.d, 1e-4) << c.p.x << "," << c.p.y;
}

TEST_F(EditionLiaisons, HitTestFindsHandlesWithinFiveUnits) {
  PorteeHandle s = Laid({{60, 40320}, {62, 40320}, {64, 40320}});
  ASSERT_TRUE(RelieSymboles(s, 0, s, 2, JeuLiaisons));
  SetParamsLiaisonCoulee(s, 0, 0, 0, 500, -1000, 0, 0);
  PointLiaison S{}, K{}, E{};
  Points(s, 0, &S, &K, &E);
  // Point stores v before h, so the x, y order used by the test is swapped here.
  auto at = [](int32_t x, int32_t y) { return Point{static_cast<int16_t>(y), static_cast<int16_t>(x)}; };
  int16_t part = -9, set = -9;
  PointLiaison p{};
  // Five units off on both axes still hits, though the straight distance is about 7: the two axes
  // are measured apart.
  EXPECT_EQ(ChercheLiaisonAuPoint(doc, s, at(S.x + 5, S.y - 5), &part, &p, &set), 0);
  EXPECT_EQ(part, PartieDebut);
  EXPECT_EQ(p.x, S.x);
  EXPECT_EQ(set, JeuLiaisons);
  part = -9;
  ChercheLiaisonAuPoint(doc, s, at(S.x - 6, S.y), &part, &p, &set);
  EXPECT_NE(part, PartieDebut);
  EXPECT_EQ(ChercheLiaisonAuPoint(doc, s, at(E.x, E.y + 5), &part, &p, &set), 0);
  EXPECT_EQ(part, PartieFin);
  // Six units miss the start handle but still catch the control handle.
  EXPECT_EQ(ChercheLiaisonAuPoint(doc, s, at(K.x + 6, K.y), &part, &p, &set), 0);
  EXPECT_EQ(part, PartieControle);
  EXPECT_EQ(ChercheLiaisonAuPoint(doc, s, at(K.x, K.y + 60), &part, &p, &set), -1);
}

TEST_F(EditionLiaisons, DraggingTheControlHandleStaysBetweenTheEnds) {
  PorteeHandle s = Laid({{60, 40320}, {62, 40320}, {64, 40320}});
  ASSERT_TRUE(RelieSymboles(s, 0, s, 2, JeuLiaisons));
  SetParamsLiaisonCoulee(s, 0, 0, 0, 500, -1000, 0, 0);
  PointLiaison S{}, K{}, E{};
  Points(s, 0, &S, &K, &E);
  const Point past[] = {{static_cast<int16_t>(K.y), static_cast<int16_t>(E.x + 50)}};
  SetSuiviSouris(past, 1);
  EditeLiaisonSouris(doc, s, Point{static_cast<int16_t>(K.y), static_cast<int16_t>(K.x)}, 0, PartieControle,
                     JeuLiaisons, false);
  // The position is in thousandths of the way from start to end; a mouse 50 units past the end is
  // held at 990, and one before the start at 10.
  EXPECT_EQ(+Bloc(s, 0).positionControle, 990);
  EXPECT_EQ(+Bloc(s, 0).manuel, 1);
  const Point before[] = {{static_cast<int16_t>(K.y), static_cast<int16_t>(S.x - 50)}};
  SetSuiviSouris(before, 1);
  EditeLiaisonSouris(doc, s, Point{static_cast<int16_t>(K.y), static_cast<int16_t>(K.x)}, 0, PartieControle,
                     JeuLiaisons, false);
  EXPECT_EQ(+Bloc(s, 0).positionControle, 10);
  EXPECT_EQ(gUndoLiens, (std::vector<int>{98, 98}));

  // The whole link follows the mouse.
  const Point moves[] = {{static_cast<int16_t>(K.y + 4), static_cast<int16_t>(K.x + 3)}};
  SetSuiviSouris(moves, 1);
  EditeLiaisonSouris(doc, s, Point{static_cast<int16_t>(K.y), static_cast<int16_t>(K.x)}, 0, PartieCorps,
                     JeuLiaisons, false);
  BlocLiaison b = Bloc(s, 0);
  // Both ends take the same move, 3 across and 4 down, so the link keeps its shape.
  EXPECT_EQ(+b.debutDx, 3);
  EXPECT_EQ(+b.finDx, 3);
  EXPECT_EQ(+b.debutDy, 4);
  EXPECT_EQ(+b.finDy, 4);

  // At 400 % a point is 4 units: one-unit steps must not each move the link a point. With
  // the never-zero rounding off a step moves it only once it rounds to a point (a half
  // point rounds up): 8 steps, 4 points, where every step moved a point before.
  SetParamsLiaisonCoulee(s, 0, 0, 0, 500, -1000, 0, 0);
  SetZoomResolution(288);
  (*score)->resolutionH = 288;
  Point pas[8];
  for (int k = 0; k < 8; ++k) pas[k] = Point{static_cast<int16_t>(K.y), static_cast<int16_t>(K.x + k + 1)};
  SetSuiviSouris(pas, 8);
  EditeLiaisonSouris(doc, s, Point{static_cast<int16_t>(K.y), static_cast<int16_t>(K.x)}, 0, PartieCorps,
                     JeuLiaisons, false);
  b = Bloc(s, 0);
  EXPECT_EQ(+b.debutDx, 4);
  EXPECT_EQ(+b.finDx, 4);
  EXPECT_EQ(+b.debutDy, 0);
  EXPECT_EQ(ViewUnitsToPoints(nullptr, 1), 1);  // the rounding is back on after the drag
  SetZoomResolution(72);

  // The popup's style items.
  const int16_t item[] = {5};
  SetReponsesPopup(item, 1);
  PopupLiaison(doc, s, 0);
  // The item number is not the style: item 5 stores style 2.
  EXPECT_EQ(+Bloc(s, 0).style, 2);
}

}  // namespace
