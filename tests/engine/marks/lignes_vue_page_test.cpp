// A line mark whose end lies past its system: drawn, framed and hit on the page line that shows
// each of its points in the page view, and as one line in the scrolled view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/markediting/EditionMarques.h"
#include "engine/score/SlotsObjets.h"
#include "engine/tools/settings/MarquesReglages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/TimeModel.h"
#include "support/PartitionGravee.h"
#include "support/PartitionsGenerees.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"

namespace {

class LignesVuePage : public drawingtest::PagesPartitionGeneree {
 protected:
  // The window point of event n's x on the staff's base line, on its line of the system.
  Point Base(int32_t n) {
    const int32_t base = (*staff)->metriquesVue.bande.top + (*staff)->formesBande.ligneBaseVue;
    Point w{};
    EXPECT_TRUE(StaffPointToWindow(&doc, staff, PointPartition{GetXEvenement(staff, n), base}, &w, nullptr));
    return w;
  }
  std::vector<Point> Encre(MarqueRecord* m) {
    drawingtest::WhitePort sans(kLargeur, kHauteur), avec(kLargeur, kHauteur);
    const Rect tout{0, 0, kHauteur, kLargeur};
    const int16_t kind = m->Type;
    m->Type = 0;
    DrawScoreView(&doc, sans.get(), &tout);
    m->Type = kind;
    DrawScoreView(&doc, avec.get(), &tout);
    auto pixel = [](const drawingtest::WhitePort& p, int x, int y) {
      return reinterpret_cast<const uint32_t*>(p->drawBase + static_cast<int64_t>(y) * p->rowBytes)[x] & 0xFFFFFF;
    };
    std::vector<Point> d;
    for (int y = 0; y < kHauteur; ++y)
      for (int x = 0; x < kLargeur; ++x)
        if (pixel(sans, x, y) != pixel(avec, x, y)) d.push_back(Point{static_cast<int16_t>(y), static_cast<int16_t>(x)});
    return d;
  }
  // The mark found at window point w; `dedans` whether w lies in its rectangle (window units in
  // the page view, score units in the scrolled view).
  int32_t Trouve(Point w, int16_t* poignee, bool* dedans) {
    PointPartition p{};
    WindowPointToStaffPoint(&doc, staff, PackePointFenetre(w.h, w.v), &p, 2);
    drawingtest::WhitePort port(kLargeur, kHauteur);
    int16_t m = -1;
    *poignee = -1;
    LongRect r{};
    const int32_t e = TrouveMarqueAuPoint(&doc, staff, p, GetMesureAtTemps(score, PixelToTime(score, p.x)), &m, &r,
                                          nullptr, poignee, nullptr);
    const PointPartition q = IsVueMode1(score) ? PointPartition{w.h, w.v} : p;
    *dedans = q.x >= r.left && q.x <= r.right && q.y >= r.top && q.y <= r.bottom;
    return e;
  }
};

bool EncreProche(const std::vector<Point>& encre, Point p, int32_t d) {
  return std::any_of(encre.begin(), encre.end(),
                     [&](Point q) { return std::abs(q.h - p.h) <= d && std::abs(q.v - p.v) <= d; });
}

// The mark sits on the last note of the first system and ends as far right of it as the next
// note lies, its control point half way. In either view its end is drawn where the next note's
// place lies (on the next system in the page view), and the hit test finds its start and end
// handles where they are drawn, inside the mark's rectangle.
TEST_F(LignesVuePage, ALineMarkPastItsSystemEndsOnTheNextSystemAsItIsHit) {
  Vue(true);
  int32_t n = -1;
  for (int32_t j = 0; j + 1 < (*staff)->eventCount; ++j)
    if (std::abs(Base(j + 1).v - Base(j).v) > 40) {
      n = j;
      break;
    }
  ASSERT_GE(n, 0) << "the score has a second system";
  const int32_t k = AjouteMarqueEvenement(staff, n, 110, 0, 0, 0, false);
  ASSERT_GE(k, 0);
  MarqueRecord* m = GetMarqueListe(GetObjetSymbole(staff, n)->marques, k);
  Vue(false);
  const int32_t ecart = ViewUnitsToPoints(score, GetXEvenement(staff, n + 1) - GetXEvenement(staff, n));
  ASSERT_GT(ecart, 20);
  // The middle point half way: a straight line in the scrolled view.
  m->zone.p.paire[0] = static_cast<int16_t>(ecart / 2);
  m->zone.p.paire[1] = 0;
  m->zone.p.valeurs[0] = static_cast<int16_t>(ecart);
  m->zone.p.valeurs[1] = 0;
  auto verifie = [&](Point debut, Point fin, const std::vector<Point>& encre) {
    EXPECT_TRUE(EncreProche(encre, fin, 3)) << "no ink at the end " << fin.h << ", " << fin.v;
    EXPECT_TRUE(EncreProche(encre, debut, 3)) << "no ink at the start " << debut.h << ", " << debut.v;
    for (const Point q : {fin, debut}) {
      int16_t poignee = -1;
      bool dedans = false;
      EXPECT_EQ(Trouve(q, &poignee, &dedans), n) << q.h << ", " << q.v;
      EXPECT_EQ(poignee, q.v == fin.v && q.h == fin.h ? PoigneeFinCourbe : PoigneeDebutCourbe);
      EXPECT_TRUE(dedans);
    }
  };

  // Scrolled view: the line's ends are its two inked pixels furthest apart.
  Vue(false);
  std::vector<Point> encre = Encre(m);
  ASSERT_FALSE(encre.empty());
  Point p0{}, p1{};
  int64_t loin = -1;
  for (size_t i = 0; i < encre.size(); ++i)
    for (size_t j = i + 1; j < encre.size(); ++j) {
      const int64_t dh = encre[i].h - encre[j].h, dv = encre[i].v - encre[j].v;
      if (dh * dh + dv * dv > loin) {
        loin = dh * dh + dv * dv;
        p0 = encre[i];
        p1 = encre[j];
      }
    }
  if (p1.h < p0.h) std::swap(p0, p1);
  Point a = Base(n), b = Base(n + 1);
  EXPECT_NEAR(p1.h - p0.h, b.h - a.h, 3) << "as long as the notes lie apart";
  EXPECT_NEAR(p1.v, p0.v, 1);
  const int32_t dh = p0.h - a.h, dv = p0.v - a.v;
  {
    SCOPED_TRACE("scrolled");
    verifie(p0, p1, encre);
  }

  // Page view at the same zoom: the start stands where it stands from its note in the scrolled
  // view, the end as far from the next note on the next system.
  Vue(true);
  ASSERT_EQ(GetZoomResolution(), 72);
  encre = Encre(m);
  a = Base(n);
  b = Base(n + 1);
  const Point debut{static_cast<int16_t>(a.v + dv), static_cast<int16_t>(a.h + dh)};
  const Point fin{static_cast<int16_t>(b.v + dv), static_cast<int16_t>(b.h + dh)};
  EXPECT_GT(fin.v - debut.v, 40) << "the end is on the next system";
  {
    SCOPED_TRACE("page");
    verifie(debut, fin, encre);
  }
  // Where a line drawn on its own system would have ended: no ink.
  const Point seul{debut.v, static_cast<int16_t>(debut.h + ecart)};
  if (seul.h < kLargeur) {
    EXPECT_FALSE(EncreProche(encre, seul, 2));
  }
}

}  // namespace
