// The window rectangles of a staff's graphic object: its one rectangle when it shows, the pieces
// of its horizontal range (one per system in the page view), and those of one system.
#include <gtest/gtest.h>

#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/ListesRectangles.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/TimeModel.h"
#include "tests/engine/drawing/PagesFixture.h"

namespace {

class ZonesGraphique : public drawingtest::PagesPartitionGeneree {
 protected:
  void TearDown() override {
    if (staff != nullptr) LibereGraphiquesPortee(staff);
    PagesPartitionGeneree::TearDown();
  }
  // An object from the middle of bar `from` to the middle of bar `to`, `high` points high.
  int16_t Objet(int32_t from, int32_t to, int32_t high) {
    const int16_t n = AjouteGraphiquePortee(staff);
    EXPECT_GE(n, 0);
    ObjetGraphique* o = GetGraphiquePortee(staff, n);
    o->resource = kRessourceLigneGraphique;
    o->left = GetTempsDebutMesure(score, from) + 20160;
    o->right = GetTempsDebutMesure(score, to) + 20160;
    o->top = 4;
    o->bottom = 4 + high;
    return n;
  }
  std::vector<Rect> Zones(int16_t n, bool whole, const Rect* system = nullptr) {
    ListeRects liste = NouvelleListeRects();
    const bool trouve = system != nullptr ? ZonesGraphiqueSysteme(&doc, staff, n, system, whole, liste)
                                          : ::ZonesGraphique(&doc, staff, n, whole, liste);
    std::vector<Rect> out;
    for (int32_t i = 0; i < NbRectsListe(liste); ++i) out.push_back(*GetRectListe(liste, i));
    LibereListeRects(liste);
    EXPECT_EQ(trouve, !out.empty());
    return out;
  }
};

TEST_F(ZonesGraphique, TheScrolledViewGivesTheObjectsRectangleWhenItShows) {
  Vue(false);
  const int16_t n = Objet(1, 2, 20);
  Rect fenetre{};
  ASSERT_TRUE(RectGraphiqueFenetre(&doc, staff, n, &fenetre));
  const std::vector<Rect> un = Zones(n, false);
  ASSERT_EQ(un.size(), 1u);
  EXPECT_EQ(un[0].left, fenetre.left);
  EXPECT_EQ(un[0].right, fenetre.right);
  EXPECT_EQ(un[0].top, fenetre.top);
  EXPECT_EQ(un[0].bottom, fenetre.bottom);
  EXPECT_EQ(Zones(n, true).size(), 1u);

  // A flat object is still 4 pixels high.
  const int16_t plat = Objet(1, 2, 0);
  const std::vector<Rect> p = Zones(plat, false);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].bottom - p[0].top, 4);

  // Out of the window: no rectangle of its own; a system frame it does not meet: none either.
  const int16_t loin = Objet(22, 23, 20);
  EXPECT_TRUE(Zones(loin, false).empty());
  const Rect ailleurs{-400, -400, -300, -300};
  EXPECT_TRUE(Zones(n, true, &ailleurs).empty());
  // A bad index or no list: nothing.
  ListeRects liste = NouvelleListeRects();
  EXPECT_FALSE(::ZonesGraphique(&doc, staff, 99, true, liste));
  EXPECT_FALSE(::ZonesGraphique(&doc, staff, n, true, nullptr));
  EXPECT_EQ(NbRectsListe(liste), 0);
  LibereListeRects(liste);
}

TEST_F(ZonesGraphique, AnObjectAcrossASystemBreakHasOnePiecePerSystem) {
  Vue(true);
  int32_t coupe = -1;
  for (int32_t b = 1; b < 20 && coupe < 0; ++b)
    if (EstMesureDebutLigne(score, b)) coupe = b;
  ASSERT_GT(coupe, 0) << "no system break";
  const int16_t n = Objet(coupe - 1, coupe, 20);
  const std::vector<Rect> pieces = Zones(n, true);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_GT(pieces[1].top, pieces[0].bottom) << "the second piece is not on the next system";
  // One system: its piece alone.
  const std::vector<Rect> premier = Zones(n, true, &pieces[0]);
  ASSERT_EQ(premier.size(), 1u);
  EXPECT_EQ(premier[0].top, pieces[0].top);
  EXPECT_EQ(premier[0].left, pieces[0].left);
}

}  // namespace
