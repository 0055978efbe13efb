// An effect object in the page view, where the staves' frames are parked between drawings: the
// object and the frame of a selected one drawn at its window rectangle on the system that shows it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/CablageMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SelectionFX.h"
#include "engine/drawing/RegionsTemps.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/TimeModel.h"
#include "support/PartitionGravee.h"
#include "support/PartitionsGenerees.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"

namespace {

class SelectionFXPage : public drawingtest::PagesPartitionGeneree {
 protected:
  void TearDown() override {
    if (staff != nullptr) LibereFXPortee(staff);
    PagesPartitionGeneree::TearDown();
  }
};

TEST_F(SelectionFXPage, TheObjectAndItsSelectionFrameStandOnItsSystemInThePageView) {
  const int16_t k = AjouteFX(staff);
  ASSERT_GE(k, 0);
  ObjetFX* e = GetFX(staff, k);
  e->AreaTop = 4;
  e->AreaBottom = 24;
  e->shown = 1;
  Vue(true);
  drawingtest::WhitePort sans(kLargeur, kHauteur), avec(kLargeur, kHauteur);
  const Rect tout{0, 0, kHauteur, kLargeur};
  DrawScoreView(&doc, sans.get(), &tout);  // the first drawing at a scale settles its layout
  // The first bar whose start lies on the second system, inside the window.
  Rect premier{}, attendu{};
  bool trouve = false;
  for (int32_t bar = 0; bar < 24 && !trouve; ++bar) {
    e = GetFX(staff, k);
    e->AreaLeft = GetTempsDebutMesure(score, bar) + 10080;
    e->AreaRight = e->AreaLeft + 20160;
    Rect r{};
    if (!GetRectFXPage(&doc, staff, k, &r)) continue;
    if (bar == 0) premier = r;
    trouve = r.top > premier.bottom + 20 && r.right < kLargeur - 10 && r.bottom < kHauteur;
    attendu = r;
  }
  ASSERT_TRUE(trouve) << "no bar of a second system in the window";
  ASSERT_GT(attendu.right - attendu.left, 4);
  GetFX(staff, k)->IsSelected = 0;
  DrawScoreView(&doc, sans.get(), &tout);
  GetFX(staff, k)->IsSelected = 1;
  DrawScoreView(&doc, avec.get(), &tout);
  auto pixel = [](const drawingtest::WhitePort& p, int x, int y) {
    return reinterpret_cast<const uint32_t*>(p->drawBase + static_cast<int64_t>(y) * p->rowBytes)[x] & 0xFFFFFF;
  };
  Rect boite{32767, 32767, -32768, -32768};
  int32_t differences = 0;
  // Around the object only: nothing else changes with its selection.
  for (int y = std::max(0, attendu.top - 12); y < std::min<int>(kHauteur, attendu.bottom + 12); ++y)
    for (int x = std::max(0, attendu.left - 12); x < std::min<int>(kLargeur, attendu.right + 12); ++x) {
      if (pixel(sans, x, y) == pixel(avec, x, y)) continue;
      ++differences;
      boite.left = std::min<int16_t>(boite.left, static_cast<int16_t>(x));
      boite.top = std::min<int16_t>(boite.top, static_cast<int16_t>(y));
      boite.right = std::max<int16_t>(boite.right, static_cast<int16_t>(x + 1));
      boite.bottom = std::max<int16_t>(boite.bottom, static_cast<int16_t>(y + 1));
    }
  // The frame with its corner handles (2 pixels out).
  EXPECT_NEAR(boite.left, attendu.left - 2, 2);
  EXPECT_NEAR(boite.right, attendu.right + 2, 2);
  EXPECT_NEAR(boite.top, attendu.top - 2, 2);
  EXPECT_NEAR(boite.bottom, attendu.bottom + 2, 2);
  // The object itself shows there too: its icon and name inside that rectangle.
  {
    drawingtest::WhitePort cache(kLargeur, kHauteur);
    (*staff)->fichier.IsHideFXProcessor = 1;
    DrawScoreView(&doc, cache.get(), &tout);
    (*staff)->fichier.IsHideFXProcessor = 0;
    Rect objet{32767, 32767, -32768, -32768};
    for (int y = 0; y < kHauteur; ++y)
      for (int x = 0; x < kLargeur; ++x)
        if (pixel(cache, x, y) != pixel(sans, x, y)) {
          objet.left = std::min<int16_t>(objet.left, static_cast<int16_t>(x));
          objet.top = std::min<int16_t>(objet.top, static_cast<int16_t>(y));
        }
    EXPECT_NEAR(objet.left, attendu.left, 2) << "the icon at the object's corner";
    EXPECT_NEAR(objet.top, attendu.top, 2);
  }
  const int32_t perimetre = 2 * (attendu.right - attendu.left + attendu.bottom - attendu.top);
  EXPECT_GE(differences, perimetre / 2);
  EXPECT_LE(differences, perimetre + 4 * 25 + 8);
}

// An object's window area added to a list: the pieces of the systems it covers, or its one
// symbol rectangle; a bad index adds nothing.
TEST_F(SelectionFXPage, AnObjectsAreaGoesIntoARectangleList) {
  const int16_t k = AjouteFX(staff);
  ASSERT_GE(k, 0);
  ObjetFX* e = GetFX(staff, k);
  e->AreaTop = 4, e->AreaBottom = 24, e->shown = 1;
  e->AreaLeft = 10080, e->AreaRight = 30240;
  Vue(true);
  drawingtest::WhitePort port(kLargeur, kHauteur);
  const Rect tout{0, 0, kHauteur, kLargeur};
  DrawScoreView(&doc, port.get(), &tout);
  LongRect lr{};
  GetRectFX(&doc, staff, k, &lr);
  ListeRects attendu = NouvelleListeRects(), zones = NouvelleListeRects();
  ASSERT_TRUE(TimeRangeToRegion(&doc, &lr, attendu));
  EXPECT_TRUE(ZoneFX(&doc, staff, k, -1, true, zones));
  EXPECT_TRUE(EgaliteListesRects(zones, attendu));
  const int32_t n = NbRectsListe(zones);
  EXPECT_FALSE(ZoneFX(&doc, staff, static_cast<int16_t>(k + 1), -1, true, zones));
  EXPECT_FALSE(ZoneFX(&doc, staff, -1, -1, false, zones));
  EXPECT_EQ(NbRectsListe(zones), n);
  Rect symbole{};
  if (GetSymbolRect(&doc, &lr, &symbole)) {
    EXPECT_TRUE(ZoneFX(&doc, staff, k, -1, false, zones));
    ASSERT_EQ(NbRectsListe(zones), n + 1);
    EXPECT_TRUE(EqualRect(GetDernierRectListe(zones), &symbole));
  }
  LibereListeRects(attendu);
  LibereListeRects(zones);
}

TEST_F(SelectionFXPage, AClickFindsTheObjectWhereThePageShowsItAndItsMovesTakeThePageScale) {
  const int16_t k = AjouteFX(staff);
  ASSERT_GE(k, 0);
  ObjetFX* e = GetFX(staff, k);
  e->AreaTop = 4;
  e->AreaBottom = 36;
  e->shown = 1;
  // At half scale a pixel of the page is two units of the view.
  doc.metriquesPages.echellePage = 0.5f;
  doc.documentScale = 0.5f;
  Vue(true);
  drawingtest::WhitePort port(kLargeur, kHauteur);
  const Rect tout{0, 0, kHauteur, kLargeur};
  DrawScoreView(&doc, port.get(), &tout);
  // On the second system, where the scrolled view's rectangle is not.
  Rect premier{}, r{};
  bool trouve = false;
  for (int32_t bar = 0; bar < 24 && !trouve; ++bar) {
    e = GetFX(staff, k);
    e->AreaLeft = GetTempsDebutMesure(score, bar) + 10080;
    e->AreaRight = e->AreaLeft + 40320;
    if (!GetRectFXPage(&doc, staff, k, &r)) continue;
    if (bar == 0) premier = r;
    trouve = r.top > premier.bottom + 20 && r.right < kLargeur - 10 && r.bottom < kHauteur;
  }
  ASSERT_TRUE(trouve) << "no bar of a second system in the window";
  ASSERT_GT(r.right - r.left, 12);
  ASSERT_GT(r.bottom - r.top, 12);
  const int16_t mx = static_cast<int16_t>((r.left + r.right) / 2), my = static_cast<int16_t>((r.top + r.bottom) / 2);
  struct Cas {
    Point p;
    int16_t objet, bords;
  };
  for (const Cas& c : {Cas{{my, mx}, k, 0}, Cas{{my, static_cast<int16_t>(r.right - 1)}, k, 1},
                       Cas{{static_cast<int16_t>(r.bottom - 1), mx}, k, 2}, Cas{{my, r.left}, k, 4},
                       Cas{{static_cast<int16_t>(r.top - 6), mx}, -1, 0},
                       Cas{{my, static_cast<int16_t>(r.right + 6)}, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.p.h << "," << c.p.v);
    int16_t bords = -1;
    EXPECT_EQ(FXSousSourisPage(&doc, staff, c.p, &bords), c.objet);
    EXPECT_EQ(bords, c.bords);
  }
  // Hidden: found only while the handles show; a staff hiding its effects finds nothing.
  GetFX(staff, k)->shown = 0;
  EXPECT_EQ(FXSousSourisPage(&doc, staff, Point{my, mx}, nullptr), IsPoigneesAffichees(score) ? k : -1);
  GetFX(staff, k)->shown = 1;
  (*staff)->fichier.IsHideFXProcessor = 1;
  EXPECT_EQ(FXSousSourisPage(&doc, staff, Point{my, mx}, nullptr), -1);
  (*staff)->fichier.IsHideFXProcessor = 0;
  // The object's height on the page, in view units, is its height in the score.
  const int32_t hauteur = PointsToViewUnits(score, 36 - 4);
  EXPECT_NEAR(r.bottom - r.top, hauteur / 2, 1);
  EXPECT_NEAR(PixelsPageEnUnites(&doc, staff, r.bottom - r.top), hauteur, 2);
}

}  // namespace
