// Lookups in the page layout: pages, items and staff lines under a point, the systems that
// hold a measure, the staff icons and group heads left of the systems.
#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct Ligne {
  int16_t staff, top, bottom;
};

// Three staves, eight 4/4 bars; pages and systems built by hand in drawing coordinates.
class Recherches : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(8);
    MesuresRegulieres(8);
    doc.currentScore = score;
    (*score)->document = &doc;
    (*score)->viewKind = 1;
    for (int i = 0; i < 3; ++i) {
      PorteeHandle s = AddStaff();
      (*s)->index = static_cast<int16_t>(i);
      (*s)->shown = 1;
      (*s)->baseLine = 24;
      (*s)->lineSpacing = 6;
      (*s)->layoutValues[1] = 6;
    }
    SetZoomResolution(72);
  }
  void TearDown() override {
    LibereMiseEnPage(score);
    ScoreFixture::TearDown();
  }
  int32_t Page(Rect drawn, bool shown = true) {
    const int32_t p = AjoutePageMiseEnPage(score, nullptr, nullptr);
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    e->shown = shown ? 1 : 0;
    e->drawnPage = drawn;
    e->drawnCanvas = drawn;
    return p;
  }
  // An item; a music system when it has lines (each a staff with its display rows).
  int32_t Item(int32_t page, uint32_t kind, Rect frame, int16_t first = 0, int16_t end = 0,
               std::vector<Ligne> lignes = {}) {
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = kind;
    it.firstMeasure = first;
    it.endMeasure = end;
    if (!lignes.empty()) {
      it.staffLines = IxelNewHandleClear(static_cast<int32_t>(lignes.size() * sizeof(LignePorteeMiseEnPage)),
                                         FourCC("mpor"));
      for (size_t i = 0; i < lignes.size(); ++i) {
        LignePorteeMiseEnPage& l = reinterpret_cast<LignePorteeMiseEnPage*>(*it.staffLines)[i];
        l.staff = lignes[i].staff;
        l.groupHead = 1;
        l.baseLine = 40;
        l.displayArea = Rect{lignes[i].top, frame.left, lignes[i].bottom, frame.right};
      }
    }
    const int32_t n = AjouteItemPage(score, page, &it, 0, false);
    IxelDisposeHandle(it.staffLines);
    GetItemPage(score, page, n)->displayFrame = frame;
    return n;
  }
  static int32_t P(int16_t h, int16_t v) { return PackePointFenetre(h, v); }
};

TEST_F(Recherches, PagesByDistanceAndItemsFromTheLast) {
  const int32_t loin = Page(Rect{0, 0, 100, 100});
  const int32_t pres = Page(Rect{0, 200, 100, 300});
  Page(Rect{0, 120, 100, 180}, false);  // hidden pages never answer
  PositionMiseEnPage pos{};
  ASSERT_TRUE(GetPositionPage(&doc, P(250, 50), &pos, 0));
  EXPECT_EQ(pos.page, pres);
  EXPECT_EQ(pos.item, -1);
  ASSERT_TRUE(GetPositionPage(&doc, P(150, 50), &pos, 1));  // 50 from the first, 50 from the second
  EXPECT_EQ(pos.page, loin);

  // Two overlapping items: the last listed wins in mode 2, the first in the simple form.
  const int32_t a = Item(pres, ItemTitre, Rect{10, 210, 50, 290});
  const int32_t b = Item(pres, ItemCompositeur, Rect{30, 210, 70, 290});
  ASSERT_TRUE(GetPositionPage(&doc, P(250, 40), &pos, 2));
  EXPECT_EQ(pos.item, b);
  ASSERT_TRUE(GetPositionPageSimple(&doc, P(250, 40), &pos, 2));
  EXPECT_EQ(pos.item, a);
  ASSERT_TRUE(GetPositionPageType(&doc, P(250, 40), ItemTitre, &pos, 2));
  EXPECT_EQ(pos.item, a);
  EXPECT_FALSE(GetPositionPage(&doc, P(250, 90), &pos, 2));

  // The nearest centre, a graphic object also by its bottom-right corner.
  const int32_t objet = Item(pres, ItemObjetGraphique, Rect{20, 200, 45, 230});
  int16_t page = -1, item = -1;
  ASSERT_TRUE(TrouveItemAuPoint(&doc, P(228, 43), &page, &item));
  EXPECT_EQ(item, objet);
  ASSERT_TRUE(TrouveItemAuPoint(&doc, P(250, 55), &page, &item));
  EXPECT_EQ(item, b);
  ItemMiseEnPage copie{};
  ASSERT_TRUE(TrouveItemDeTypeAuPoint(&doc, P(240, 30), 10, 0, ItemTitre, &copie));
  EXPECT_EQ(copie.displayFrame.top, 10);
  EXPECT_TRUE(PointSurItemPage(&doc, P(250, 40)));
  EXPECT_FALSE(PointSurItemPage(&doc, P(50, 50)));
}

TEST_F(Recherches, StaffLinesAndTheMovesBetweenStaves) {
  const int32_t p = Page(Rect{0, 0, 800, 600});
  // Two systems: staves 0 and 1 over bars 0-3, rows 100-160 and 160-220; staff 2 alone over
  // bars 4-7 at 300-360. Base lines 40 below the row tops: a staff's lines span 116-140.
  const int32_t s1 = Item(p, ItemSysteme, Rect{100, 20, 220, 580}, 0, 4, {{0, 100, 160}, {1, 160, 220}});
  const int32_t s2 = Item(p, ItemSysteme, Rect{300, 20, 360, 580}, 4, 8, {{2, 300, 360}});
  struct Cas {
    int16_t h, v;
    int32_t mode;
    bool found;
    int32_t item, line;
  } cases[] = {
      {50, 130, 3, true, s1, 0},
      {50, 165, 3, true, s1, 1},
      {50, 305, 3, true, s2, 0},
      {50, 250, 3, false, -1, -1},   // between the systems
      {50, 130, 4, true, s1, 0},     // on the lines
      {50, 165, 4, true, s1, 0},     // well above staff 1's lines: staff 0
      {50, 202, 4, true, s1, 1},     // within half a line below its bottom line: kept
      {50, 215, 4, true, s2, 0},     // further below: the next system's first line
      {50, 105, 4, true, s1, 0},     // above the first line with no system above
      {50, 355, 4, false, -1, -1},   // below the page's last line inside its system
      {50, 240, 4, true, s1, 1},     // between the systems: the nearest system edge
      {50, 280, 4, true, s2, 0},
      {50, 400, 4, true, s2, 0},     // below the last system, inside its extent
  };
  for (const Cas& c : cases) {
    PositionMiseEnPage pos{};
    EXPECT_EQ(GetPositionPage(&doc, P(c.h, c.v), &pos, c.mode), c.found) << c.v << " mode " << c.mode;
    if (!c.found) continue;
    EXPECT_EQ(pos.item, c.item) << c.v << " mode " << c.mode;
    EXPECT_EQ(pos.staffLine, c.line) << c.v << " mode " << c.mode;
    EXPECT_EQ(pos.ligne.staff, GetLigneItem(GetItemPage(score, p, pos.item), pos.staffLine)->staff);
  }

  // The staff under the point for the score tools.
  ObjetPage objet{};
  ASSERT_TRUE(FindPageObjectAtPoint(&doc, Point{165, 50}, 0, &objet, 4));
  EXPECT_EQ(objet.staffIndex, 0);
  ASSERT_TRUE(FindPageObjectAtPoint(&doc, Point{305, 50}, 0, &objet, 3));
  EXPECT_EQ(objet.staffIndex, 2);
  EXPECT_EQ(objet.bounds.top, 300);
  EXPECT_FALSE(FindPageObjectAtPoint(&doc, Point{250, 50}, 0, &objet, 3));

  // Appearances of staff 2 up to its system, and of staff 0 in the first.
  PositionMiseEnPage pos{};
  ASSERT_TRUE(GetPositionPage(&doc, P(50, 305), &pos, 3));
  EXPECT_EQ(CompteApparitionsPorteeSystemes(&doc, &pos), 1);
}

TEST_F(Recherches, MeasuresFindTheirSystems) {
  const int32_t p0 = Page(Rect{0, 0, 800, 600});
  const int32_t p1 = Page(Rect{0, 700, 800, 1300});
  // Bars 2 to 5 form a multi-measure rest shown by bar 2 alone: no system holds bars 3 to 5.
  const int32_t s1 = Item(p0, ItemSysteme, Rect{100, 20, 220, 580}, 0, 3, {{0, 100, 160}, {2, 160, 220}});
  const int32_t s2 = Item(p1, ItemSysteme, Rect{100, 720, 160, 1280}, 6, 8, {{1, 100, 160}});
  PositionMiseEnPage pos{};
  PorteeHandle staff1 = staves[1];
  ASSERT_TRUE(TrouveMesureDansMiseEnPage(&doc, nullptr, 1 * 161280, false, false, &pos));
  EXPECT_EQ(pos.page, p0);
  EXPECT_EQ(pos.item, s1);
  EXPECT_EQ(pos.staffLine, 0);
  ASSERT_TRUE(TrouveMesureDansMiseEnPage(&doc, staff1, 1 * 161280, false, false, &pos));
  EXPECT_EQ(pos.staffLine, 1);  // the first line at or after staff 1
  EXPECT_EQ(pos.ligne.staff, 2);
  EXPECT_FALSE(TrouveMesureDansMiseEnPage(&doc, nullptr, 4 * 161280, false, false, &pos));
  ASSERT_TRUE(TrouveMesureDansMiseEnPage(&doc, nullptr, 4 * 161280, false, true, &pos));
  EXPECT_EQ(pos.page, p0);
  EXPECT_EQ(pos.item, s1);
  EXPECT_EQ(pos.staffLine, 0);
  ASSERT_TRUE(TrouveMesureDansMiseEnPage(&doc, nullptr, 7 * 161280, true, false, &pos));
  EXPECT_EQ(pos.page, p1);
  EXPECT_EQ(pos.item, s2);
  // Past the last bar: the last bar.
  ASSERT_TRUE(TrouveMesureDansMiseEnPage(&doc, nullptr, 50 * 161280, false, false, &pos));
  EXPECT_EQ(pos.page, p1);

  EXPECT_EQ(TrouveSystemePorteeMesure(&doc, 2, 1), GetItemPage(score, p0, s1));
  EXPECT_EQ(TrouveSystemePorteeMesure(&doc, 1, 1), nullptr);
  EXPECT_EQ(TrouveSystemePorteeMesure(&doc, 1, 7), GetItemPage(score, p1, s2));
  ASSERT_TRUE(TrouveSystemeMesure(&doc, 6, &pos));
  EXPECT_EQ(pos.page, p1);
  EXPECT_EQ(pos.staffLine, -1);
  EXPECT_FALSE(TrouveSystemeMesure(&doc, 4, &pos));

  // The staff icons of the first system, and none for a staff no system shows there.
  Rect icone{};
  GetRectIconeLignePorteePage(&doc, staves[2], 0, &icone);
  EXPECT_EQ(icone.top, 160);
  EXPECT_EQ(icone.left, 0);
  EXPECT_EQ(icone.right, 12);
  GetRectIconeLignePorteePage(&doc, staves[2], 7, &icone);
  EXPECT_EQ(icone.right, 0);
  EXPECT_EQ(icone.bottom, 0);
}

TEST_F(Recherches, VisiblePageAndGroupHeads) {
  Page(Rect{0, 0, 800, 600}, false);
  EXPECT_EQ(GetEntreeMiseEnPageVisible(&doc), -1);
  const int32_t p = Page(Rect{0, 700, 800, 1300});
  EXPECT_EQ(GetEntreeMiseEnPageVisible(&doc), p);

  Item(p, ItemSysteme, Rect{100, 720, 220, 1280}, 0, 4, {{0, 100, 160}, {1, 160, 220}});
  GetLigneItem(GetItemPage(score, p, 0), 1)->groupHead = 0;
  int16_t staff = -1;
  int32_t measure = -1;
  bool premier = false;
  ASSERT_TRUE(TrouveGroupeAGauchePoint(&doc, P(715, 97), &staff, &measure, &premier));
  EXPECT_EQ(staff, 0);
  EXPECT_EQ(measure, 0);
  EXPECT_TRUE(premier);
  EXPECT_FALSE(TrouveGroupeAGauchePoint(&doc, P(715, 170), &staff, &measure, &premier));  // not a head
  EXPECT_FALSE(TrouveGroupeAGauchePoint(&doc, P(730, 120), &staff, &measure, &premier));  // right of its edge
}

TEST_F(Recherches, PointsInPagesAndStaffIcons) {
  const int32_t p = Page(Rect{0, 0, 800, 600});
  EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
  const int32_t imprimable[4] = {100, 500, 50, 700};  // left, right, top, bottom
  for (int i = 0; i < 4; ++i) e->canvasPrintable[i] = imprimable[i];
  doc.rectVue = Rect{20, 10, 400, 600};
  (*score)->resolutionH = 72;
  (*score)->resolutionV = 144;
  struct Cas {
    int32_t mode;
    int16_t v, h;
  } cases[] = {{1, 20, 40}, {2, -30, -60}};  // the page view at 72 dpi, a rendering at 144
  for (const Cas& c : cases) {
    (*score)->viewKind = c.mode;
    Point out{};
    PointDansEntreeMiseEnPage(&doc, p, P(150, 90), &out);
    EXPECT_EQ(out.v, c.v) << c.mode;
    EXPECT_EQ(out.h, c.h) << c.mode;
  }

  (*score)->viewKind = 1;
  Item(p, ItemSysteme, Rect{100, 20, 220, 580}, 2, 4, {{0, 100, 160}, {1, 160, 220}});
  int16_t staff = -1;
  int32_t measure = -1;
  EXPECT_FALSE(TrouveIconeLignePorteeAuPoint(&doc, P(5, 170), &staff, &measure));  // icons hidden
  doc.fichier.IsDisplayControlHandles = 1;
  ASSERT_TRUE(TrouveIconeLignePorteeAuPoint(&doc, P(5, 170), &staff, &measure));
  EXPECT_EQ(staff, 1);
  EXPECT_EQ(measure, 2);
  EXPECT_FALSE(TrouveIconeLignePorteeAuPoint(&doc, P(15, 170), &staff, &measure));  // right of the icon
  // A group head with its icon under the point is not the group's.
  bool premier = false;
  EXPECT_FALSE(TrouveGroupeAGauchePoint(&doc, P(5, 110), &staff, &measure, &premier));
}

}  // namespace
