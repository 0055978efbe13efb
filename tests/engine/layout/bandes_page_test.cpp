// The bands above page-view systems: the measure under a point in each band, the matrices'
// offsets and the edit icons left of the systems.
#include <gtest/gtest.h>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/BandesPage.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/tools/EtiquettesMesures.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The settings the layout code gets in these tests. The observer set in SetUp copies them out at
// each call, so a test can change a field at any point and the next lookup follows it.
PageSetup gBandesSetup;

// Eight bars 200 units wide; one shown page with a system of bars 0..3 (left 50, top 100) and
// one of bars 4..7 (top 400). Chord grid 30, rhythms 14, accompaniments 10 units high.
class BandesPage : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  ObservateursModele observateurs;
  void SetUp() override {
    // The observers are shared by the whole program: they are kept here for TearDown to put back.
    // The copy below replaces one entry and leaves the others as they were.
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    t.reglagesPageDocument = [](DocumentPartition*, int32_t, PageSetup* out) {
      *out = gBandesSetup;
      return true;
    };
    InstalleObservateurs(t);
    InitReglagesPage(&gBandesSetup, 0);
    RappelsDessinPage r{};
    // Band 2 is the chord grid and band 3 the rhythms; any other number gets the 10 units of the
    // accompaniments.
    r.hauteurBande = [](DocumentPartition*, int16_t b) -> int16_t { return b == 2 ? 30 : b == 3 ? 14 : 10; };
    // Bars are measured by the real layout geometry, so the band lookups depend on the systems
    // added below and not on a canned rectangle.
    r.rectMesure = [](DocumentPartition* d, int32_t bar, Rect* out, Rect* band) {
      return GetBarItemRect(d, bar, out, band, false);
    };
    InstalleRappelsDessinPage(r);
    MakeScore(8);
    MesuresRegulieres(8);
    (*score)->measureTables[1] = IxelHandToHand((*score)->measureTables[0], FourCC("gtm0"));
    doc.currentScore = score;
    (*score)->document = &doc;
    (*score)->viewKind = 1;
    PorteeHandle s = AddStaff();
    (*s)->shown = 1;
    SetZoomResolution(72);
    const int32_t p = AjoutePageMiseEnPage(score, nullptr, nullptr);
    GetEntreeMiseEnPage(score, p)->shown = 1;
    Systeme(p, 0, 4, 100);
    Systeme(p, 4, 8, 400);
    doc.pageEditIcons = 1;
  }
  void TearDown() override {
    InstalleRappelsDessinPage(RappelsDessinPage{});
    InstalleObservateurs(observateurs);
    // Needs the score, so it comes before the base class's TearDown.
    LibereMiseEnPage(score);
    ScoreFixture::TearDown();
  }
  // Adds a system of bars `first` to `end` - 1. It is 800 units wide, which four bars of 200 fill
  // exactly, so a bar's left edge is 50 + 200 x its rank in the system.
  void Systeme(int32_t page, int16_t first, int16_t end, int16_t top) {
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemSysteme;
    it.firstMeasure = first;
    it.endMeasure = end;
    it.staffLines = IxelNewHandleClear(sizeof(LignePorteeMiseEnPage), FourCC("mpor"));
    const Rect frame{top, 50, static_cast<int16_t>(top + 200), 850};
    reinterpret_cast<LignePorteeMiseEnPage*>(*it.staffLines)->displayArea = frame;
    const int32_t n = AjouteItemPage(score, page, &it, 0, false);
    IxelDisposeHandle(it.staffLines);
    // The frames are set on the item as the page holds it, fetched by its index. Both are the
    // same, so the system lies at one place whichever of them is read.
    GetItemPage(score, page, n)->displayFrame = frame;
    GetItemPage(score, page, n)->unmirroredFrame = frame;
  }
  void Bandes(bool ruler, bool grid, bool rhythms, bool accompaniments) {
    gBandesSetup.PrintRuler = ruler;
    gBandesSetup.PrintChordGrid = grid;
    gBandesSetup.PrintRythmsMatrix = rhythms;
    gBandesSetup.PrintAccompanimentsMatrix = accompaniments;
  }
  static int32_t P(int h, int v) { return PackePointFenetre(static_cast<int16_t>(h), static_cast<int16_t>(v)); }
};

TEST_F(BandesPage, TheRulerLookupUsesTheTagRowsWithoutTheRuler) {
  int32_t m = -1;
  Bandes(true, false, false, false);
  // x 300 is 250 past the system's left, in its second bar. The ruler starts at the system top and
  // takes 20 rows, so 110 is inside while 121 and 92 are not.
  EXPECT_TRUE(TrouveMesureBandeRegle(&doc, P(50 + 250, 110), &m));
  EXPECT_EQ(m, 1);
  EXPECT_FALSE(TrouveMesureBandeRegle(&doc, P(300, 121), &m));
  EXPECT_FALSE(TrouveMesureBandeRegle(&doc, P(300, 92), &m));
  // The second system starts at bar 4, so its first bar answers 4 and not 0.
  EXPECT_TRUE(TrouveMesureBandeRegle(&doc, P(50 + 10, 405), &m));
  EXPECT_EQ(m, 4);

  // Ruler off: the 16 rows above the system top, only while the edit icons show.
  Bandes(false, false, false, false);
  // Row 84 is the first of the 16 above the top at 100, and row 100 is already outside. 650 past
  // the left falls in the fourth bar, index 3.
  EXPECT_TRUE(TrouveMesureBandeRegle(&doc, P(50 + 650, 84), &m));
  EXPECT_EQ(m, 3);
  EXPECT_FALSE(TrouveMesureBandeRegle(&doc, P(300, 100), &m));
  doc.pageEditIcons = 0;
  EXPECT_FALSE(TrouveMesureBandeRegle(&doc, P(300, 92), &m));
}

TEST_F(BandesPage, BandsStackFromTheSystemTopAndTakeNoRoomWhenOff) {
  struct Cas {
    bool ruler, grid, rhythms, accompaniments;
    int32_t rythmes, accompagnements;
  };
  // Each offset is the sum of the bands shown above: ruler 20, grid 30, rhythms 14. With all of
  // them on, the rhythms start at 50 and the accompaniments at 64; without the rhythms both give
  // 50.
  const Cas cas[] = {
      {true, true, true, true, 50, 64},   {false, true, true, true, 30, 44}, {true, false, true, true, 20, 34},
      {true, true, false, true, 50, 50},  {false, false, false, true, 0, 0},
  };
  for (const Cas& c : cas) {
    Bandes(c.ruler, c.grid, c.rhythms, c.accompaniments);
    // The second argument picks the matrix: 1 for the rhythms, 0 for the accompaniments.
    EXPECT_EQ(DecalageBandeMatrice(&doc, 1), c.rythmes);
    EXPECT_EQ(DecalageBandeMatrice(&doc, 0), c.accompagnements);
  }

  Bandes(true, true, true, true);
  int32_t m = -1;
  Rect band{}, bar{};
  // Row 150 is the top 100 plus the offset 50, the first row of the rhythms. `band` spans the
  // whole system, `bar` just the third bar, from 50 + 400 to 50 + 600.
  EXPECT_TRUE(TrouveMesureBandeMatrice(&doc, P(50 + 450, 100 + 50), 1, &m, &band, &bar));
  EXPECT_EQ(m, 2);
  EXPECT_EQ(band.left, 50);
  EXPECT_EQ(band.right, 850);
  EXPECT_EQ(bar.left, 450);
  EXPECT_EQ(bar.right, 650);
  EXPECT_EQ(bar.top, 150);
  EXPECT_EQ(bar.bottom, 164);
  // A band's end row belongs to the next band: 164 is out of the rhythms (150 to 163) and in the
  // accompaniments. Likewise the grid begins at 120, and 119 is still the ruler's. The rectangles
  // may be null when only the bar is wanted.
  EXPECT_FALSE(TrouveMesureBandeMatrice(&doc, P(500, 164), 1, &m, nullptr, nullptr));
  EXPECT_TRUE(TrouveMesureBandeMatrice(&doc, P(500, 164), 0, &m, nullptr, nullptr));
  EXPECT_TRUE(TrouveMesureBandeGrille(&doc, P(500, 120), &m, nullptr, nullptr));
  EXPECT_FALSE(TrouveMesureBandeGrille(&doc, P(500, 119), &m, nullptr, nullptr));

  // Ruler off: the grid starts at the system top.
  Bandes(false, true, false, false);
  EXPECT_TRUE(TrouveMesureBandeGrille(&doc, P(500, 100), &m, nullptr, nullptr));
  EXPECT_FALSE(TrouveMesureBandeGrille(&doc, P(500, 130), &m, nullptr, nullptr));
  EXPECT_FALSE(TrouveMesureBandeMatrice(&doc, P(500, 100), 0, &m, nullptr, nullptr));
}

TEST_F(BandesPage, AClickOverAMultiRestAnswersItsLastHiddenBar) {
  Bandes(true, false, true, false);
  // The point at x 300 falls on bar 1, which has the value 2. Bars 2 and 3 follow it with the
  // value 1 and carry the answer on to 3. With the grid off the rhythms cover rows 120 to 133, so
  // row 125 is inside.
  Mesure(score, 1).invisible = 2;
  Mesure(score, 2).invisible = 1;
  Mesure(score, 3).invisible = 1;
  int32_t m = -1;
  EXPECT_TRUE(TrouveMesureBandeMatrice(&doc, P(300, 125), 1, &m, nullptr, nullptr));
  EXPECT_EQ(m, 3);
  // Not past the last printed bar.
  gBandesSetup.LastBar = 3;
  EXPECT_TRUE(TrouveMesureBandeMatrice(&doc, P(300, 125), 1, &m, nullptr, nullptr));
  EXPECT_EQ(m, 2);
}

TEST_F(BandesPage, EditIconsLeftOfTheSystem) {
  using Test = bool (*)(DocumentPartition*, int32_t);
  struct Cas {
    Test test;
    int h, v;
    bool dedans;
  };
  // Ruler 100..120, grid 120..150, rhythms 150..164, accompaniments 164..174.
  Bandes(true, true, true, true);
  // An icon starts at its band's top row and is 12 rows high: 131 is in the grid's icon, 132 is
  // not. The system's left edge at 50 is outside. The rhythms handle still answers at 175, below
  // the end of its band at 164, while the accompaniments handle is over at 174.
  const Cas cas[] = {
      {PointDansIconeRegle, 38, 100, true},            {PointDansIconeRegle, 38, 112, false},
      {PointDansIconeRegle, 50, 100, false},           {PointDansIconeGrille, 38, 120, true},
      {PointDansIconeGrille, 49, 131, true},           {PointDansIconeGrille, 38, 132, false},
      {PointDansIconeRythmes, 40, 150, true},          {PointDansIconeRythmes, 40, 162, false},
      {PointDansPoigneeRythmes, 40, 160, true},        {PointDansPoigneeRythmes, 40, 175, true},
      {PointDansPoigneeRythmes, 40, 176, false},       {PointDansIconeAccompagnements, 40, 164, true},
      {PointDansPoigneeAccompagnements, 40, 170, true}, {PointDansPoigneeAccompagnements, 40, 174, false},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.test(&doc, P(c.h, c.v)), c.dedans) << c.h << "," << c.v;

  // Without the ruler its icon sits in the rows above the system.
  Bandes(false, false, true, false);
  // The ruler's icon answers even with the ruler off, at row 84, and leaves row 100 to the
  // rhythms, now the first band. The accompaniments are off, so they have no icon at 114, where
  // the rhythms end.
  EXPECT_TRUE(PointDansIconeRegle(&doc, P(40, 84)));
  EXPECT_FALSE(PointDansIconeRegle(&doc, P(40, 100)));
  EXPECT_TRUE(PointDansIconeRythmes(&doc, P(40, 100)));
  EXPECT_FALSE(PointDansIconeAccompagnements(&doc, P(40, 114)));
  // Wide icons with the staff zoom icon; none without the edit icons.
  SetIconeZoomPortee(true);
  // This point is 23 units left of the system and 22 rows below the band's top, beyond the 12 rows
  // of the small icon.
  EXPECT_TRUE(PointDansIconeRythmes(&doc, P(27, 122)));
  doc.pageEditIcons = 0;
  EXPECT_FALSE(PointDansIconeRythmes(&doc, P(40, 100)));
}

TEST_F(BandesPage, BarTagBands) {
  Rect r{}, band{};
  Bandes(true, false, false, false);
  // Bar 5 is the second of its system, so it runs from 50 + 200 to 50 + 400. The tag takes the
  // first 16 rows of the system here; with the ruler off it moves to the 16 rows above, 84 to 100.
  ASSERT_TRUE(GetBarItemRect(&doc, 5, &r, &band, true));
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.right, 450);
  EXPECT_EQ(r.top, 400);
  EXPECT_EQ(r.bottom, 416);
  EXPECT_EQ(band.left, 50);
  EXPECT_EQ(band.right, 850);

  Bandes(false, false, false, false);
  ASSERT_TRUE(GetBarItemRect(&doc, 1, &r, nullptr, false));
  EXPECT_EQ(r.top, 84);
  EXPECT_EQ(r.bottom, 100);
  // Mirrored: measured from the system's right edge.
  const bool avant = SetDessinMiroir(true);
  ASSERT_TRUE(GetBarItemRect(&doc, 1, &r, nullptr, false));
  SetDessinMiroir(avant);
  EXPECT_EQ(r.left, 450);
  EXPECT_EQ(r.right, 650);

  // A system on a page that is not shown has no bar rectangle, though its frame is still set.
  GetEntreeMiseEnPage(score, 0)->shown = 0;
  EXPECT_FALSE(GetBarItemRect(&doc, 1, &r, nullptr, false));
}

}  // namespace
