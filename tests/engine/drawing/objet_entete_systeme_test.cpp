// The graphic object under a point of the strip right of the staves' icon column.
#include <gtest/gtest.h>

#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "tests/engine/drawing/PagesFixture.h"

namespace {

class ObjetEnteteSysteme : public drawingtest::PagesPartitionGeneree {
 protected:
  void TearDown() override {
    for (PorteeHandle s : {(*score)->staves[0], (*score)->staves[1]}) LibereGraphiquesPortee(s);
    SetIconeZoomAffichee(false);
    PagesPartitionGeneree::TearDown();
  }
  // An object of staff `s` from `top` to `bottom` points, reaching left of the strip (with the
  // large icon column) and ending in the first bar.
  int16_t Objet(PorteeHandle s, int32_t top, int32_t bottom) {
    const int16_t n = AjouteGraphiquePortee(s);
    EXPECT_GE(n, 0);
    ObjetGraphique* o = GetGraphiquePortee(s, n);
    o->resource = kRessourceLigneGraphique;
    o->left = 0;
    o->right = GetTempsDebutMesure(score, 1);
    o->top = top;
    o->bottom = bottom;
    Rect w{};
    for (int k = 0; k < 1000 && RectGraphiqueFenetre(&doc, s, n, &w) && w.left >= doc.rectVue.left + 10; ++k)
      o->left -= 480;
    EXPECT_LT(w.left, doc.rectVue.left + 10);
    return n;
  }
  int16_t Strip() const { return static_cast<int16_t>(doc.rectVue.left + HauteurIconeEntete()); }
};

TEST_F(ObjetEnteteSysteme, ThePointInTheStripFindsTheFirstObjectOfTheStaffUnderIt) {
  Vue(false);
  const int16_t petit = Objet(staff, 0, 4), grand = Objet(staff, -20, 40);
  Rect w{};
  ASSERT_TRUE(RectGraphiqueFenetre(&doc, staff, grand, &w));
  for (const bool grandes : {false, true}) {
    SetIconeZoomAffichee(grandes);
    const int16_t g = Strip();
    const int16_t v = static_cast<int16_t>(w.bottom - 1);
    ASSERT_EQ(GetIndexPorteeAtY(score, v), 0);
    const struct {
      int16_t h;
      bool found;
    } cas[] = {{static_cast<int16_t>(g - 1), false}, {g, true},
               {static_cast<int16_t>(g + 7), true}, {static_cast<int16_t>(g + 8), false}};
    for (const auto& c : cas) {
      int32_t o = 99;
      EXPECT_EQ(TrouveObjetEnteteSysteme(&doc, Point{v, c.h}, &o), c.found) << grandes << " " << c.h;
      EXPECT_EQ(o, c.found ? grand : -1);
    }
  }
  // Both objects hold the point: the first in the list wins.
  Rect p{};
  ASSERT_TRUE(RectGraphiqueFenetre(&doc, staff, petit, &p));
  int32_t o = -1;
  ASSERT_TRUE(TrouveObjetEnteteSysteme(&doc, Point{p.top, Strip()}, &o));
  EXPECT_EQ(o, petit);
  // Above the score area, or on a staff without objects: nothing.
  const int16_t haut = doc.rectVue.top;
  EXPECT_FALSE(TrouveObjetEnteteSysteme(&doc, Point{static_cast<int16_t>(haut - 1), Strip()}, &o));
  PorteeHandle second = (*score)->staves[1];
  const int16_t v2 = static_cast<int16_t>((*second)->frame.top + 1);
  ASSERT_EQ(GetIndexPorteeAtY(score, v2), 1);
  EXPECT_FALSE(TrouveObjetEnteteSysteme(&doc, Point{v2, Strip()}, &o));
}

TEST_F(ObjetEnteteSysteme, ThePageViewFindsNothing) {
  Vue(false);
  const int16_t n = Objet(staff, -20, 40);
  Rect w{};
  ASSERT_TRUE(RectGraphiqueFenetre(&doc, staff, n, &w));
  int32_t o = -1;
  ASSERT_TRUE(TrouveObjetEnteteSysteme(&doc, Point{static_cast<int16_t>(w.bottom - 1), Strip()}, &o));
  Vue(true);
  EXPECT_FALSE(TrouveObjetEnteteSysteme(&doc, Point{static_cast<int16_t>(w.bottom - 1), Strip()}, &o));
  EXPECT_EQ(o, -1);
}

}  // namespace
