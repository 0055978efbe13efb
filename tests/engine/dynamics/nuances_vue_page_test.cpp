// Dynamics in the page view, where the staves' frames are parked between drawings: a new object
// placed by a click and the frame of a selected one, against the scrolled view of the same score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/TimeModel.h"
#include "engine/drawing/ListesRectangles.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "support/PartitionGravee.h"
#include "support/PartitionsGenerees.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"

namespace {

class NuancesVuePage : public drawingtest::PagesPartitionGeneree {
 protected:
  void SetUp() override {
    PagesPartitionGeneree::SetUp();
    SetChoixPaletteNuances(3);
  }
  void TearDown() override {
    SetChoixPaletteNuances(0);
    if (staff != nullptr) LibereNuances(staff);
    PagesPartitionGeneree::TearDown();
  }
  void VuePage() { Vue(true); }
  void VueDefilee() { Vue(false); }
  // The window point of time t, `points` above the staff's base line, on its line of the system.
  Point FenetrePage(int32_t t, int32_t points) {
    const int32_t base = (*staff)->metriquesVue.bande.top + (*staff)->formesBande.ligneBaseVue;
    Point w{};
    EXPECT_TRUE(StaffPointToWindow(&doc, staff, PointPartition{TimeToPixel(score, t), base - PointsToViewUnits(score, points)}, &w, nullptr));
    return w;
  }
};

// Bar 3 on the first system and bar 10 further down the page, 12 and 30 points above the base
// line: the page view's object has the time and height the scrolled view gives the same place.
TEST_F(NuancesVuePage, ANewObjectTakesTheClickedPlaceAsInTheScrolledView) {
  struct Cas {
    int32_t bar, points;
    NuanceRecord defilee{}, page{};
  } cas[] = {{2, 12}, {9, 30}};
  VueDefilee();
  for (Cas& c : cas) {
    const int32_t t = GetTempsDebutMesure(score, c.bar) + 20160;
    const Point clic{static_cast<int16_t>(OrigineNuances(staff) - PointsToViewUnits(score, c.points)),
                     static_cast<int16_t>(TimeToPixel(score, t))};
    ASSERT_TRUE(NouvelleNuanceAuPoint(&doc, staff, clic, true, &c.defilee));
  }
  VuePage();
  int16_t yAvant = -32768;
  for (Cas& c : cas) {
    const int32_t t = GetTempsDebutMesure(score, c.bar) + 20160;
    const Point w = FenetrePage(t, c.points);
    EXPECT_GT(std::abs(w.v - yAvant), 40) << "the second bar lies on another system";
    yAvant = w.v;
    ASSERT_TRUE(NouvelleNuanceAuPoint(&doc, staff, w, true, &c.page)) << c.bar;
    EXPECT_NEAR(c.page.AreaLeft, c.defilee.AreaLeft, 1260) << c.bar;
    EXPECT_EQ(GetMesureAtTemps(score, c.page.AreaLeft), c.bar);
    EXPECT_NEAR(c.page.AreaTop, c.defilee.AreaTop, 1) << c.bar;
    EXPECT_EQ(c.page.AreaBottom - c.page.AreaTop, c.defilee.AreaBottom - c.defilee.AreaTop);
  }
}

// The selected object's frame and corner handles are drawn around its window rectangle: on the
// system that shows it in the page view, as in the scrolled view.
TEST_F(NuancesVuePage, ASelectedObjectIsFramedInThePageView) {
  const int32_t k = AjouteNuance(staff);
  ASSERT_GE(k, 0);
  NuanceRecord* d = GetNuance(staff, k);
  InitNuance(d, 3);
  d->AreaLeft = GetTempsDebutMesure(score, 1) + 20160;
  d->AreaRight = d->AreaLeft + 40320;
  d->AreaTop = -30;
  d->AreaBottom = -10;
  for (bool page : {false, true}) {
    SCOPED_TRACE(page ? "page" : "scrolled");
    if (page) VuePage();
    else VueDefilee();
    Rect attendu{};
    if (page) {
      LongRect lr{};
      ASSERT_TRUE(GetRectNuancePage(&doc, staff, k, &lr));
      attendu = Rect{static_cast<int16_t>(lr.top), static_cast<int16_t>(lr.left), static_cast<int16_t>(lr.bottom),
                     static_cast<int16_t>(lr.right)};
    } else {
      ListeRects liste = NouvelleListeRects();
      ASSERT_TRUE(RectsNuance(&doc, staff, k, -1, false, liste));
      attendu = *GetRectListe(liste, 0);
      LibereListeRects(liste);
    }
    ASSERT_GT(attendu.right - attendu.left, 4);
    drawingtest::WhitePort sans(720, 560), avec(720, 560);
    const Rect tout{0, 0, 560, 720};
    SetSelectionNuance(staff, k, false);
    DrawScoreView(&doc, sans.get(), &tout);
    SetSelectionNuance(staff, k, true);
    DrawScoreView(&doc, avec.get(), &tout);
    auto pixel = [](const drawingtest::WhitePort& p, int x, int y) {
      return reinterpret_cast<const uint32_t*>(p->drawBase + static_cast<int64_t>(y) * p->rowBytes)[x] & 0xFFFFFF;
    };
    Rect boite{32767, 32767, -32768, -32768};
    int32_t differences = 0;
    for (int y = 0; y < 560; ++y)
      for (int x = 0; x < 720; ++x) {
        if (pixel(sans, x, y) == pixel(avec, x, y)) continue;
        ++differences;
        boite.left = std::min<int16_t>(boite.left, static_cast<int16_t>(x));
        boite.top = std::min<int16_t>(boite.top, static_cast<int16_t>(y));
        boite.right = std::max<int16_t>(boite.right, static_cast<int16_t>(x + 1));
        boite.bottom = std::max<int16_t>(boite.bottom, static_cast<int16_t>(y + 1));
      }
    // The frame with its handles (2 pixels out), and nothing else.
    EXPECT_NEAR(boite.left, attendu.left - 2, 2);
    EXPECT_NEAR(boite.right, attendu.right + 2, 2);
    EXPECT_NEAR(boite.top, attendu.top - 2, 2);
    EXPECT_NEAR(boite.bottom, attendu.bottom + 2, 2);
    const int32_t perimetre = 2 * (attendu.right - attendu.left + attendu.bottom - attendu.top);
    EXPECT_GE(differences, perimetre / 2);
    EXPECT_LE(differences, perimetre + 4 * 25 + 8);
    // In the colour of the other objects' frames, which shows on white: the corner handle's
    // centre and the middle of the top side.
    RGBColor vert{};
    GetPaletteColor(CouleurSelectionDiscontinue(), &vert);
    EXPECT_LT(std::min({vert.red, vert.green, vert.blue}), 0xC000);
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(avec.get());
    auto couleur = [&](int h, int v) {
      int n = 0;
      for (int dv = -1; dv <= 1; ++dv)
        for (int dh = -1; dh <= 1; ++dh) {
          RGBColor c{};
          GetCPixel(static_cast<int16_t>(h + dh), static_cast<int16_t>(v + dv), &c);
          n += (c.red >> 8) == (vert.red >> 8) && (c.green >> 8) == (vert.green >> 8) && (c.blue >> 8) == (vert.blue >> 8);
        }
      return n;
    };
    EXPECT_GE(couleur(attendu.left, attendu.top), 4);
    EXPECT_GE(couleur((attendu.left + attendu.right) / 2, attendu.top), 1);
    SetPort(avant);
  }
}

// At half the page's scale the view's units are twice the drawing's: a hairpin below the staff is
// drawn inside the rectangle a click finds it by, and at the height the page's scale gives it.
TEST_F(NuancesVuePage, AHairpinIsDrawnWhereAClickFindsItAtHalfScale) {
  const int32_t k = AjouteNuance(staff);
  ASSERT_GE(k, 0);
  NuanceRecord* d = GetNuance(staff, k);
  InitNuance(d, 1);
  d->AreaLeft = GetTempsDebutMesure(score, 1);
  d->AreaRight = d->AreaLeft + 80640;
  d->AreaTop = 16;
  d->AreaBottom = 36;
  doc.metriquesPages.echellePage = 0.5f;
  doc.documentScale = 0.5f;
  VuePage();
  LongRect lr{};
  ASSERT_TRUE(GetRectNuancePage(&doc, staff, k, &lr));
  drawingtest::WhitePort port(720, 560);
  const Rect tout{0, 0, 560, 720};
  DrawScoreView(&doc, port.get(), &tout);
  auto sombre = [&](int x, int y) {
    const uint32_t c = reinterpret_cast<const uint32_t*>(port->drawBase + static_cast<int64_t>(y) * port->rowBytes)[x];
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 128;
  };
  // The ink over the hairpin's span, from 4 pixels above its rectangle to 4 below (the staff's
  // bottom line and the next staff's top line lie further out).
  int haut = 32767, bas = -1, gauche = 32767, droite = -1;
  for (int y = std::max(0, lr.top - 4); y < std::min(560, lr.bottom + 4); ++y)
    for (int x = std::max(0, lr.left); x < std::min(720, lr.right); ++x)
      if (sombre(x, y)) {
        haut = std::min(haut, y);
        bas = std::max(bas, y);
        gauche = std::min(gauche, x);
        droite = std::max(droite, x);
      }
  ASSERT_GE(bas, 0) << "no hairpin drawn";
  EXPECT_GE(haut, lr.top - 1);
  EXPECT_LE(bas, lr.bottom + 1);
  EXPECT_GT(droite - gauche, (lr.right - lr.left) / 2);
  // 20 points high at half scale, less the lines' ends: about 10 pixels, not 20.
  EXPECT_NEAR(lr.bottom - lr.top, 10, 1);
  EXPECT_GE(bas - haut, 5);
  // A click between its lines, a quarter in from its open end, finds its body, not a side.
  int32_t bords = -1;
  const int32_t x = droite - (droite - gauche) / 4, y = (haut + bas) / 2;
  EXPECT_EQ(NuanceAuPoint(&doc, staff, x, y, &bords), k);
  EXPECT_EQ(bords, 0);
}

// The boxes of the pixels that differ between two ports, one per band of rows (bands more than 20
// rows apart are the systems).
std::vector<Rect> BoitesDifferences(const drawingtest::WhitePort& a, const drawingtest::WhitePort& b, int w, int h) {
  auto pixel = [](const drawingtest::WhitePort& p, int x, int y) {
    return reinterpret_cast<const uint32_t*>(p->drawBase + static_cast<int64_t>(y) * p->rowBytes)[x] & 0xFFFFFF;
  };
  std::vector<Rect> boites;
  int derniere = -100;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (pixel(a, x, y) == pixel(b, x, y)) continue;
      if (y - derniere > 20) boites.push_back(Rect{static_cast<int16_t>(y), 32767, static_cast<int16_t>(y), -32768});
      derniere = y;
      Rect& r = boites.back();
      r.left = std::min<int16_t>(r.left, static_cast<int16_t>(x));
      r.right = std::max<int16_t>(r.right, static_cast<int16_t>(x + 1));
      r.bottom = static_cast<int16_t>(y + 1);
    }
  return boites;
}

// An octave line and a hairpin from the last bar of a system into the second bar of the next system: each system
// shows its part of the mark, and the selected mark is framed on each system around the part
// drawn there (its right side at the first system's end, its left at the second's start), and a
// click on the second part finds it.
TEST_F(NuancesVuePage, AMarkAcrossASystemBreakIsFramedOnEachSystemAroundItsPart) {
  VuePage();
  int32_t coupe = -1;
  for (int32_t b = 1; b < 20 && coupe < 0; ++b)
    if (EstMesureDebutLigne(score, b)) coupe = b;
  ASSERT_GT(coupe, 0) << "no system break";
  const int32_t k = AjouteNuance(staff);
  ASSERT_GE(k, 0);
  for (int16_t kind : {18, 1}) {
    SCOPED_TRACE(kind);
    NuanceRecord* d = GetNuance(staff, k);
    InitNuance(d, kind);
    d->AreaLeft = GetTempsDebutMesure(score, coupe - 1) + 20160;
    d->AreaRight = GetTempsDebutMesure(score, coupe + 1) + 20160;
    // Clear of the staff's lines, which would hide the dashes.
    d->AreaTop = -54;
    d->AreaBottom = -34;
    drawingtest::WhitePort vide(720, 560), sans(720, 560), avec(720, 560);
    const Rect tout{0, 0, 560, 720};
    d->Etat = 1;
    DrawScoreView(&doc, vide.get(), &tout);
    d->Etat = 0;
    SetSelectionNuance(staff, k, false);
    DrawScoreView(&doc, sans.get(), &tout);
    SetSelectionNuance(staff, k, true);
    DrawScoreView(&doc, avec.get(), &tout);
    const std::vector<Rect> encre = BoitesDifferences(vide, sans, 720, 560);
    const std::vector<Rect> cadres = BoitesDifferences(sans, avec, 720, 560);
    ASSERT_EQ(encre.size(), 2u) << "the mark is not drawn on two systems";
    ASSERT_EQ(cadres.size(), 2u) << "the mark is not framed on each system";
    for (size_t j = 0; j < 2; ++j) {
      SCOPED_TRACE(j);
      const Rect& e = encre[j];
      const Rect& c = cadres[j];
      // The frame (its handles 2 pixels out) holds the part's ink and ends with it.
      EXPECT_LE(c.top, e.top + 1);
      EXPECT_GE(c.bottom, e.bottom - 1);
      EXPECT_LE(c.left, e.left + 1);
      EXPECT_GE(c.right, e.right - 1);
      EXPECT_LE(e.left - c.left, 8);
      EXPECT_LE(c.right - e.right, 8);
    }
    // A click in the middle of the second part finds the mark.
    const Rect& e = encre[1];
    const int32_t x = (e.left + e.right) / 2;
    int32_t trouve = -1;
    for (int32_t y = cadres[1].top + 3; y < cadres[1].bottom - 3 && trouve < 0; ++y)
      trouve = NuanceAuPoint(&doc, staff, x, y, nullptr);
    EXPECT_EQ(trouve, k);
    SetSelectionNuance(staff, k, false);
  }
}

}  // namespace
