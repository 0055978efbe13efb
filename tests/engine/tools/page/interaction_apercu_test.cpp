// Graphic objects and title blocks of the print preview moved with the mouse, page rectangles
// brought to the preview, and the handles of the systems' staves and bars.
#include <gtest/gtest.h>

#include "engine/tools/page/InteractionApercu.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Recalcul.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRegions.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/layout/Zoom.h"
#include "engine/utils/EngineUtils.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "support/ScoreRecords.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/Tablature.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelDrag.h"

namespace {

// Packs a drag as the mouse tracking reports it, v in the high word and h in the low one. Each
// part goes through uint16_t first: for -30 across and -10 down the result is 0xFFF6FFE2, whereas
// a sign-extended -30 would fill the high word with ones and lose the -10.
int32_t Paquet(int16_t dh, int16_t dv) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(dv)) << 16) |
                              static_cast<uint16_t>(dh));
}

class InteractionApercu : public ::testing::Test {
 protected:
  // The tests share one text object, index 0, 200 units wide and 200 high, with its top left
  // corner at v 100, h 200. The setup's scale is 1, so preview and page units agree unless a test
  // passes other ratios.
  void SetUp() override {
    score = testsupport::NewBareScore();
    ASSERT_NE(score, nullptr);
    doc.currentScore = score;
    ASSERT_EQ(AjouteObjetGraphique(&doc, ObjetTexte), 0);
    Objet()->frame = Rect{100, 200, 300, 400};
    InitReglagesPage(&setup, 0);
    setup.Scale = 1.0f;
  }
  // The layout and the graphic objects are reached through the score, so they are released before
  // its handle.
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    LibereMiseEnPage(score);
    LibereObjetsGraphiques(score);
    IxelDisposeHandle(reinterpret_cast<Handle>(score));
  }
  // The object is looked up again at each use, so a check reads the frame as it is now and no
  // pointer is kept across calls that may change the list.
  ObjetGraphiquePage* Objet() { return GetObjetGraphique(score, 0); }
  // One page holding the object at its stored frame (preview = page units at scale 1).
  void PageAvecObjet(int16_t index) {
    ASSERT_EQ(AjoutePageMiseEnPage(score, &setup, nullptr), 0);
    ItemMiseEnPage item{};
    InitItemMiseEnPage(&item);
    item.kind = ItemObjetGraphique;
    item.frame = Objet()->frame;
    // The index is stored as given, even when the list has no such object; a test uses this to
    // build a page item that points nowhere.
    item.index = index;
    ASSERT_GE(AjouteItemPage(score, 0, &item, 0, false), 0);
  }
  // Pages are counted from 1 here, while the same page is index 0 for AjouteItemPage. The final
  // false hides the handles of systems, and hover asks whether the spot would react without
  // starting a drag.
  bool Clic(Point p, bool hover) {
    return CliqueApercuPage(&doc, p, 1, &setup, Point{0, 0}, &preview, 1.0f, 1.0f, hover, false);
  }
  PartitionHandle score = nullptr;
  DocumentPartition doc{};
  PageSetup setup{};
  Rect preview{0, 0, 2000, 2000};
};

TEST_F(InteractionApercu, MovesFollowTheAnchors) {
  // Preview distances are multiplied by the ratio 0.5, so a drag of 30 right and 10 down moves the
  // frame by 15 and 5: left 200 becomes 215, top 100 becomes 105. An anchor reverses its own axis,
  // so 30 right with the right anchor gives 185. With both anchors, a drag left and up moves the
  // frame right and down.
  struct Cas {
    const char* what;
    int32_t anchors;
    int32_t drag;
    Rect expected;
  } cas[] = {
      {"plain, right and down", 0, Paquet(30, 10), Rect{105, 215, 305, 415}},
      {"anchored right, dragged right", AncrageDroite, Paquet(30, 0), Rect{100, 185, 300, 385}},
      {"anchored bottom, dragged down", AncrageBas, Paquet(0, 10), Rect{95, 200, 295, 400}},
      {"both anchors, dragged left and up", AncrageDroite | AncrageBas, Paquet(-30, -10), Rect{105, 215, 305, 415}},
      {"cancelled drag", AncrageDroite, kGlisserAnnule, Rect{100, 200, 300, 400}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    Objet()->frame = Rect{100, 200, 300, 400};
    Objet()->anchors = c.anchors;
    const int32_t r = DeplaceObjetApercu(score, 0, c.drag, 0.5f, 0.5f);
    EXPECT_EQ(r, c.drag == kGlisserAnnule ? kApercuInchange : kApercuModifie);
    const Rect f = Objet()->frame;
    EXPECT_EQ(f.top, c.expected.top);
    EXPECT_EQ(f.left, c.expected.left);
    EXPECT_EQ(f.bottom, c.expected.bottom);
    EXPECT_EQ(f.right, c.expected.right);
  }
  // The list holds one object, so the indexes on either side of it, 1 and -1, answer kApercuArret
  // instead of touching a frame.
  EXPECT_EQ(DeplaceObjetApercu(score, 1, Paquet(5, 5), 1.0f, 1.0f), kApercuArret);
  EXPECT_EQ(DeplaceObjetApercu(score, -1, Paquet(5, 5), 1.0f, 1.0f), kApercuArret);
}

TEST_F(InteractionApercu, ResizingKeepsEightUnits) {
  // With ratio 2, a drag of 40 across and 20 down adds 80 and 40, so the right edge goes from 400
  // to 480 and the bottom from 300 to 340. Shrinking stops at 8 units on each axis separately: in
  // the last row the width lands on 400 - 192 - 200 = 8 while the height is still 108.
  struct Cas {
    int32_t dh, dv;
    int16_t right, bottom;
  } cas[] = {
      {40, 20, 480, 340},     // ratio 2
      {-1000, -1000, 208, 108},  // to nothing: 8 x 8
      {-96, -46, 208, 208},   // width to exactly 8, height kept above 8
  };
  for (const Cas& c : cas) {
    Objet()->frame = Rect{100, 200, 300, 400};
    EXPECT_EQ(RedimensionneObjetApercu(score, 0, c.dh, c.dv, 2.0f, 2.0f), kApercuModifie);
    EXPECT_EQ(Objet()->frame.right, c.right);
    EXPECT_EQ(Objet()->frame.bottom, c.bottom);
    // The top left corner is the fixed point of a resize, even when the drag goes far past it.
    EXPECT_EQ(Objet()->frame.left, 200);
    EXPECT_EQ(Objet()->frame.top, 100);
  }
  EXPECT_EQ(RedimensionneObjetApercu(score, 3, 1, 1, 1.0f, 1.0f), kApercuArret);
}

TEST_F(InteractionApercu, PageRectanglesClampToDrawingRange) {
  setup.Scale = 1.0f;
  // The origin is v 10, h 20, and the ratios are 0.01 across and 0.5 down. Page to preview
  // subtracts the origin and divides by the ratio.
  GeometrieApercu g = GeometrieApercuPage(&setup, Point{10, 20}, &preview, 0.01f, 0.5f);
  const Rect page{100, -1000, 200, 30000};
  const Rect r = RectPageVersApercu(&g, &page);
  // The exact result is -102000, which a 16-bit coordinate cannot hold; without the clamp it would
  // wrap round to an unrelated position. The right edge, at 2998000, is held in the same way.
  EXPECT_EQ(r.left, -32767);  // (-1000 - 20) / 0.01
  EXPECT_EQ(r.right, 32767);
  EXPECT_EQ(r.top, 180);  // (100 - 10) / 0.5
  EXPECT_EQ(r.bottom, 380);
  Rect vide{0, 0, 0, 0};
  EncadreRectApercu(&doc, &setup, &vide, Point{10, 20}, &preview, 1.0f, 1.0f);
  EXPECT_EQ(vide.left, 0);  // an empty rectangle is left alone
}

TEST_F(InteractionApercu, ClicksOnTheShownPage) {
  PageAvecObjet(0);
  // Hover: inside the object, its lower-right corner, outside.
  EXPECT_TRUE(Clic(Point{200, 300}, true));
  // The object ends at v 300, h 400, so this point is 4 units inside the corner. The resize drags
  // below start from the same spot.
  EXPECT_TRUE(Clic(Point{296, 396}, true));
  EXPECT_FALSE(Clic(Point{50, 50}, true));
  // A drag from the corner to far up-left leaves the smallest object (ratio 1 here).
  const Point suivi[] = {Point{250, 350}, Point{0, 0}};
  // From the press to the last point the mouse goes 396 left and 296 up, more than the object's
  // size, so the resize stops at 200 + 8 and 100 + 8. A move would have changed the left and top
  // edges instead of shrinking the frame.
  SetSuiviSouris(suivi, 2);
  EXPECT_TRUE(Clic(Point{296, 396}, false));
  EXPECT_EQ(Objet()->frame.right, 208);
  EXPECT_EQ(Objet()->frame.bottom, 108);
}

TEST_F(InteractionApercu, SystemsTakeNoClicksWithHandlesHidden) {
  ASSERT_EQ(AjoutePageMiseEnPage(score, &setup, nullptr), 0);
  ItemMiseEnPage systeme{};
  InitItemMiseEnPage(&systeme);
  systeme.kind = ItemSysteme;
  // The system covers the object completely, so a click at v 200, h 300 falls on both items and
  // has to get past the system to reach the object.
  systeme.frame = Rect{0, 0, 1000, 1000};
  ASSERT_GE(AjouteItemPage(score, 0, &systeme, 0, false), 0);
  ItemMiseEnPage objet{};
  InitItemMiseEnPage(&objet);
  objet.kind = ItemObjetGraphique;
  objet.frame = Objet()->frame;
  ASSERT_GE(AjouteItemPage(score, 0, &objet, 0, false), 0);
  // Nothing but the system lies under this point. With its handles hidden it answers neither the
  // hover nor the press that follows.
  EXPECT_FALSE(Clic(Point{50, 50}, true));
  EXPECT_FALSE(Clic(Point{50, 50}, false));
  EXPECT_TRUE(Clic(Point{200, 300}, true));  // the object over the system still reacts
  const Point suivi[] = {Point{0, 0}};
  SetSuiviSouris(suivi, 1);
  EXPECT_TRUE(Clic(Point{296, 396}, false));
  EXPECT_EQ(Objet()->frame.right, 208);
  // Pages outside the layout change nothing.
  for (int16_t page : {0, 2})
    EXPECT_FALSE(InteractionApercuPage(&doc, &setup, 1, page, &preview, nullptr, 1.0f, 1.0f, Point{0, 0}, false));
}

TEST_F(InteractionApercu, AnObjectIndexOutsideTheListStops) {
  // The page item covers the clicked point but refers to object 5 in a list of one, so the item is
  // hit and the lookup fails. Neither hover nor press may react, and object 0 must keep its frame.
  PageAvecObjet(5);
  EXPECT_FALSE(Clic(Point{200, 300}, true));
  EXPECT_FALSE(Clic(Point{200, 300}, false));
  EXPECT_EQ(Objet()->frame.right, 400);
}

}  // namespace

namespace {

class PoigneesApercu : public ScoreFixture {
 protected:
  // The system stays a plain member and is passed straight to the handle functions, so these tests
  // need no page in the layout.
  void SetUp() override {
    MakeScore(8);
    AddStaff();
    AddStaff();
    doc.currentScore = score;
    InitReglagesPage(&setup, 0);
    setup.Scale = 1.0f;
    InitItemMiseEnPage(&systeme);
    systeme.kind = ItemSysteme;
    systeme.frame = Rect{100, 50, 200, 550};
    systeme.firstMeasure = 2;
    // The end bar is exclusive: the system holds bars 2, 3 and 4.
    systeme.endMeasure = 5;
  }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    LibereMiseEnPage(score);
    // The tests' events live in a table on each staff, which is released while the staves still
    // exist, before the base fixture takes them down.
    for (PorteeHandle s : staves) (*s)->eventTable = IxelDisposeHandle((*s)->eventTable);
    ScoreFixture::TearDown();
  }
  int16_t Code(Point p) {
    return TestePoigneesPortee(&doc, p, &systeme, 0, &setup, Point{0, 0}, 1.0f, 1.0f, &preview, true);
  }
  DocumentPartition doc{};
  PageSetup setup{};
  ItemMiseEnPage systeme{};
  Rect preview{0, 0, 2000, 2000};
};

TEST_F(PoigneesApercu, TheRightEndHandleNeedsJustifiedBars) {
  // The system spans v 100 to 200 and h 50 to 550, so both end handles sit at mid-height, v 150.
  // Code 29 at the left end answers with or without justified bars, code 30 at the right end needs
  // JustifyBars. The misses are 10 units above the right handle, 5 units to its left, and 6 units
  // below the middle on the left.
  struct Cas {
    uint8_t justify;
    Point mouse;
    int16_t code;
  } cas[] = {
      {0, Point{150, 52}, 29},  {1, Point{150, 52}, 29}, {0, Point{150, 552}, 0}, {1, Point{150, 552}, 30},
      {1, Point{140, 552}, 0},  {1, Point{150, 545}, 0}, {1, Point{156, 50}, 0},
  };
  for (const Cas& c : cas) {
    setup.JustifyBars = c.justify;
    EXPECT_EQ(Code(c.mouse), c.code) << int{c.justify} << " " << c.mouse.v << "," << c.mouse.h;
  }
  EXPECT_EQ(TestePoigneesPortee(&doc, Point{150, 52}, &systeme, 1, &setup, Point{0, 0}, 1.0f, 1.0f, &preview, false),
            0);  // only the first line carries them
}

TEST_F(PoigneesApercu, IndentDragsWriteEveryStaff) {
  const GeometrieApercu g = GeometrieApercuPage(&setup, Point{0, 0}, &preview, 1.0f, 1.0f);
  // One staff starts with an indent of 5, which shows that the drag is added to the current value
  // and does not replace it.
  ASSERT_TRUE(SetMeasureEventValue(staves[0], 'G', 2, 2, 5));
  // The left edge goes from 50 to 70, an indent of 20 in screen units, and the next call brings
  // the right edge from 550 to 540, an indent of 10. ScreenToDoc converts both before they are
  // stored.
  EXPECT_TRUE(AppliquePoigneeRetrait(score, &systeme, kPoigneeRetraitGauche, 70, &g));
  EXPECT_TRUE(AppliquePoigneeRetrait(score, &systeme, kPoigneeFinDroite, 540, &g));
  const int32_t g0 = GetMeasureEventValue(staves[0], 'G', 2, 2);
  EXPECT_GT(g0, 5);
  for (PorteeHandle s : staves) {
    // The second staff had no indent of its own, yet it receives 5 plus the drag as well: the new
    // value is worked out once and written to every staff.
    EXPECT_EQ(GetMeasureEventValue(s, 'G', 2, 5), g0);
    EXPECT_EQ(GetMeasureEventValue(s, 'D', 2, 5), ScreenToDoc(10));
  }
  EXPECT_EQ(g0, 5 + ScreenToDoc(20));
  // Code 8 is a bar handle, so the indent function refuses it.
  EXPECT_FALSE(AppliquePoigneeRetrait(score, &systeme, 8, 70, &g));
}

}  // namespace

namespace {

// Two staff lines of a system over bars 2 to 4 of 200 units each, the page shown 1:1.
class PoigneesSysteme : public ScoreFixture {
 protected:
  // The lines are 72 units high and stacked without a gap, from 100 to 172 and from 172 to 244.
  // Their base, chord, lyrics and number positions are distances from the line's own top, so a
  // base line of 60 is drawn at 160 on the first line and at 232 on the second.
  void SetUp() override {
    MakeScore(8);
    AddStaff();
    AddStaff();
    MesuresRegulieres(8);
    doc.currentScore = score;
    InitReglagesPage(&setup, 0);
    setup.Scale = 1.0f;
    setup.JustifyBars = 0;
    InitItemMiseEnPage(&systeme);
    systeme.kind = ItemSysteme;
    systeme.frame = Rect{100, 50, 300, 650};
    systeme.firstMeasure = 2;
    systeme.endMeasure = 5;
    LignePorteeMiseEnPage lignes[2]{};
    lignes[0].staff = 0;
    lignes[0].area = Rect{100, 50, 172, 650};
    lignes[0].baseLine = 60;
    lignes[0].chordLine = -20;
    lignes[0].tablatureOffset = 80;
    lignes[0].lyricsLine = 90;
    lignes[0].barNumbersLine = -10;
    // The second line takes over the offsets of the first; just its staff and area differ.
    lignes[1] = lignes[0];
    lignes[1].staff = 1;
    lignes[1].area = Rect{172, 50, 244, 650};
    systeme.staffLines = IxelNewHandle(sizeof lignes, FourCC("mpor"));
    ASSERT_NE(systeme.staffLines, nullptr);
    std::memcpy(*systeme.staffLines, lignes, sizeof lignes);
    g = GeometrieApercuPage(&setup, Point{0, 0}, &preview, 1.0f, 1.0f);
    // The previous resolution is kept for TearDown. At 72 per inch, a drag of 72 units is one
    // inch, which the title test counts on.
    zoom = SetZoomResolution(72);  // page units are points
  }
  // The mouse path, popup script, extra clicks, hooks, mirror and zoom outlive a fixture, so they
  // are reset here and not in the tests, where a failed ASSERT would skip the reset.
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    SetPopupScript(nullptr, nullptr);
    SetExtraClicks(0);
    InstallDialogHooks(DialogHooks{});
    ResetMiroir();
    SetZoomResolution(zoom);
    IxelDisposeHandle(systeme.staffLines);
    LibereMiseEnPage(score);
    for (PorteeHandle s : staves) {
      LibereTablaturePortee(s);
      (*s)->eventTable = IxelDisposeHandle((*s)->eventTable);
    }
    ScoreFixture::TearDown();
  }
  // Lists the handles of a line in the order the preview reports them, and checks on the way that
  // drawing and hit testing agree: a point just inside each handle must give back that handle's
  // code.
  std::vector<int16_t> Codes(int32_t line) {
    PoigneeApercu p[9];
    // The call fills the array and returns how many entries are valid; the rest of it must not be
    // read.
    const int32_t n = PoigneesLigneApercu(&doc, &setup, &systeme, line, line == 0, &g, p);
    std::vector<int16_t> codes;
    for (int32_t i = 0; i < n; ++i) {
      codes.push_back(p[i].code);
      // Each handle answers its own code a little inside its hit area.
      const Point dedans{static_cast<int16_t>(p[i].point.v + 3), static_cast<int16_t>(p[i].point.h + 4)};
      EXPECT_EQ(TestePoigneesPortee(&doc, dedans, &systeme, line, &setup, Point{0, 0}, 1.0f, 1.0f, &preview,
                                    line == 0),
                p[i].code);
    }
    return codes;
  }
  Point Point0(int32_t line, int16_t code) {
    PoigneeApercu p[9];
    const int32_t n = PoigneesLigneApercu(&doc, &setup, &systeme, line, line == 0, &g, p);
    for (int32_t i = 0; i < n; ++i)
      if (p[i].code == code) return p[i].point;
    // A missing handle fails the test but still returns a point, so the remaining checks run.
    ADD_FAILURE() << "no handle " << code;
    return Point{0, 0};
  }
  DocumentPartition doc{};
  PageSetup setup{};
  ItemMiseEnPage systeme{};
  Rect preview{0, 0, 2000, 2000};
  GeometrieApercu g{};
  int16_t zoom = 0;
};

TEST_F(PoigneesSysteme, StaffHandlesFollowWhatTheStaffHas) {
  using C = std::vector<int16_t>;
  // The comparison includes the order. Code 1 is the base line, 7 the spacing above, 6 the staff
  // height and 29 the left indent.
  EXPECT_EQ(Codes(0), (C{1, 7, 6, 29}));
  EXPECT_EQ(Codes(1), (C{1, 6}));  // the spacing above and the indents belong to the first line
  EXPECT_EQ(Point0(0, 1).v, 160);  // the line's top plus its base line
  // The height handle sits on the bottom edge of the line, and the indent handle below at the
  // middle of the whole system, (100 + 300) / 2 = 200.
  EXPECT_EQ(Point0(0, 6).v, 172);
  EXPECT_EQ(Point0(0, 29).v, 200);

  (*staves[0])->lyricsFlag = 1;
  (*staves[0])->secondTextLine = 1;
  (*staves[0])->barNumbering.type = 1;
  setup.JustifyBars = 1;
  // The three staff settings bring in codes 4, 3 and 5, and justified bars bring in 30.
  EXPECT_EQ(Codes(0), (C{1, 4, 3, 5, 7, 6, 29, 30}));
  // Each position is the line's top at 100 plus its offset: -20 for code 4, 90 for code 3 and -10
  // for code 5.
  EXPECT_EQ(Point0(0, 4).v, 80);
  EXPECT_EQ(Point0(0, 3).v, 190);
  EXPECT_EQ(Point0(0, 5).v, 90);

  // A tablature staff shows its base line only when drawn as notation.
  (*staves[1])->kind = TypePorteeTablature;
  ASSERT_NE(GetStaffTable(staves[1], PartieFrettee), nullptr);
  (*GetPartStaffRecord(staves[1]))->flags = 0;
  // With the notation flag off, code 2 replaces the base line handle; with it on, both are
  // offered.
  EXPECT_EQ(Codes(1), (C{2, 6}));
  // The second line's top at 172 plus its tablature offset of 80.
  EXPECT_EQ(Point0(1, 2).v, 252);
  (*GetPartStaffRecord(staves[1]))->flags = DrapeauTablatureNotation;
  EXPECT_EQ(Codes(1), (C{1, 2, 6}));

  // Just outside the hit area of the base line (5 right, 4 above and below).
  EXPECT_EQ(TestePoigneesPortee(&doc, Point{165, 52}, &systeme, 0, &setup, Point{0, 0}, 1.0f, 1.0f, &preview, true),
            0);
  EXPECT_EQ(TestePoigneesPortee(&doc, Point{160, 56}, &systeme, 0, &setup, Point{0, 0}, 1.0f, 1.0f, &preview, true),
            0);
}

TEST_F(PoigneesSysteme, StaffHandleDragsWriteTheirLetters) {
  TablatureRecord** tab = GetStaffTable(staves[0], PartieFrettee);
  ASSERT_NE(tab, nullptr);
  (*tab)->extraSpace = 50;
  (*staves[0])->fichier.LyricsYPosition = 70;
  (*staves[0])->fichier.ChordYPosition = -30;
  (*staves[0])->barNumbering.yPosition = -5;
  // What a drag stores is the release point below the line's top, less the staff's own setting.
  // For T, a release at 190 is 90 below the top at 100, and less the extra space of 50 it stores
  // 40. For A, 90 is -10, and less -30 it stores 20. M is different: its drag of -10 is added to
  // the 5 already there, giving -5.
  struct Cas {
    int16_t code;
    char letter;
    int16_t from, to;                  // preview y of the press and the release
    int32_t position;                  // the release below the line's top, or the drag for M
    int32_t (*own)(PorteeHandle staff);  // what is taken off it
  } cas[] = {
      {1, 'B', 160, 172, 72, [](PorteeHandle p) { return int32_t{(*p)->baseLine}; }},
      {2, 'T', 180, 190, 90, [](PorteeHandle) { return int32_t{50}; }},
      {3, 'P', 190, 180, 80, [](PorteeHandle p) { return int32_t{(*p)->fichier.LyricsYPosition}; }},
      {4, 'A', 80, 90, -10, [](PorteeHandle p) { return int32_t{(*p)->fichier.ChordYPosition}; }},
      {5, 'N', 90, 95, -5, [](PorteeHandle p) { return int32_t{(*p)->barNumbering.yPosition}; }},
      {6, 'H', 172, 180, 80, [](PorteeHandle p) { return int32_t{(*p)->staffHeight}; }},
      {7, 'M', 100, 90, -10, [](PorteeHandle) { return int32_t{-5}; }},  // the drag added to the current 5
  };
  // The first switch limits the change to the system's bars, the second extends it to every staff.
  // The four combinations show that they work independently.
  struct Mode {
    bool systemBars, allStaves;
  } modes[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Mode& m : modes) {
    for (const Cas& c : cas) {
      SCOPED_TRACE(testing::Message() << c.letter << " bars of the system " << m.systemBars << " every staff "
                                      << m.allStaves);
      // Events are cleared for each case, otherwise a value written by one mode could satisfy the
      // checks of the next.
      ReinitialiseEvenementsPortees(score);
      if (c.code == 7) {
        // Bars 0 to 7 of the first staff alone get the starting 5, so the second staff shows later
        // whether it receives the finished value or its own sum.
        ASSERT_TRUE(SetMeasureEventValue(staves[0], 'M', 0, 7, 5));
      }
      (*score)->recalcPending = 0;
      const int32_t valeur = c.position - c.own(staves[0]);
      EXPECT_TRUE(AppliquePoigneePortee(score, &systeme, 0, c.code, Point{c.from, 55}, Point{c.to, 55}, m.systemBars,
                                        m.allStaves, &g));
      // The pending flags were cleared before the drag, so this bit must come from the drag
      // itself.
      EXPECT_NE((*score)->recalcPending & RecalculHorizontal, 0);
      EXPECT_EQ(GetMeasureEventValue(staves[0], c.letter, 2, 2), valeur);
      EXPECT_EQ(GetMeasureEventValue(staves[0], c.letter, 4, 4), valeur);
      // The whole score, or only the system's bars.
      const int32_t dehors = m.systemBars ? (c.code == 7 ? 5 : 0) : valeur;
      // Bars 0 and 7 lie outside the system's 2 to 4. When the change is limited to the system,
      // they keep the 5 given to M, or 0 for the other letters.
      EXPECT_EQ(GetMeasureEventValue(staves[0], c.letter, 0, 0), dehors);
      EXPECT_EQ(GetMeasureEventValue(staves[0], c.letter, 7, 7), dehors);
      // The second staff takes the value computed from the first: for M it gets -5, although it
      // started from nothing.
      EXPECT_EQ(GetMeasureEventValue(staves[1], c.letter, 3, 3), m.allStaves ? valeur : 0);
    }
  }
  EXPECT_FALSE(AppliquePoigneePortee(score, &systeme, 0, 8, Point{1, 1}, Point{2, 2}, false, false, &g));
  EXPECT_FALSE(AppliquePoigneePortee(score, &systeme, 2, 1, Point{1, 1}, Point{2, 2}, false, false, &g));
}

TEST_F(PoigneesSysteme, BarHandlesAndTheirDrags) {
  // Bars are 200 units wide and bar 2 begins at 400, so a score position becomes 50 + position -
  // 400 in the preview: bar 2 ends at 250 and bar 3 at 450. The handles hang under the system's
  // bottom edge at 300, and answer at v 300 and 309 but not at 299 or 310.
  struct Cas {
    Point mouse;
    int16_t code, bar;
  } cas[] = {
      {Point{303, 82}, 10, 2},   // notes offset: 50 + 430 - 400
      {Point{305, 238}, 9, 2},   // end space: the bar's end less its 10
      {Point{300, 250}, 8, 2},   // bar end
      {Point{309, 454}, 8, 3},
      {Point{299, 250}, 0, -1},  // above the handles
      {Point{310, 250}, 0, -1},  // below them
      {Point{305, 660}, 0, -1},  // past the system's last bar
  };
  for (const Cas& c : cas) {
    // Starting from -1 lets the misses show that no bar is reported.
    int16_t bar = -1;
    EXPECT_EQ(TestePoigneesMesures(score, c.mouse, &systeme, &setup, Point{0, 0}, &preview, 1.0f, 1.0f, &bar), c.code)
        << c.mouse.h;
    EXPECT_EQ(bar, c.bar) << c.mouse.h;
  }
  // Mirrored, the bars run from the system's right end.
  SetDessinMiroir(true);
  int16_t bar = -1;
  // Counted from the right end, bar 2 ends at 650 - 200 = 450. Without the mirror the same spot is
  // the end of bar 3.
  EXPECT_EQ(TestePoigneesMesures(score, Point{300, 450}, &systeme, &setup, Point{0, 0}, &preview, 1.0f, 1.0f, &bar), 8);
  EXPECT_EQ(bar, 2);
  SetDessinMiroir(false);
  // The bar readings leave the pending recomputations as they were.
  (*score)->recalcPending = RecalculPages;
  TestePoigneesMesures(score, Point{300, 250}, &systeme, &setup, Point{0, 0}, &preview, 1.0f, 1.0f, &bar);
  EXPECT_EQ((*score)->recalcPending, RecalculPages);

  // The release at h 230 is 180 past the system's left edge, so it falls at 580 in a bar ending at
  // 600 and leaves a margin of 20.
  EXPECT_TRUE(AppliquePoigneeMesure(score, &systeme, 9, 2, 230, &g));  // 600 - 400 - 180
  EXPECT_EQ(Mesure(score, 2).RightMargin, 20);
  // Here the release is 160 into the bar. The 30 units in front of the notes come off, and 130 x
  // 1000 / 160 = 812.5 is stored as 812.
  EXPECT_TRUE(AppliquePoigneeMesure(score, &systeme, 8, 2, 210, &g));  // (160 - 30) x 1000 / 160
  EXPECT_EQ(Mesure(score, 2).Scale, 812);
  // Bar 3 starts at h 250, so this release would give a negative width; the scale stops at 20
  // instead.
  EXPECT_TRUE(AppliquePoigneeMesure(score, &systeme, 8, 3, 60, &g));  // in front of the notes
  EXPECT_EQ(Mesure(score, 3).Scale, 20);
  EXPECT_FALSE(AppliquePoigneeMesure(score, &systeme, 8, 5, 60, &g));  // outside the system
  // Code 7 is a staff handle, which the bar function does not take.
  EXPECT_FALSE(AppliquePoigneeMesure(score, &systeme, 7, 2, 60, &g));
}

TEST_F(PoigneesSysteme, HiddenHandlesLeaveSystemsToTitlesAndObjects) {
  ASSERT_EQ(AjoutePageMiseEnPage(score, &setup, nullptr), 0);
  ItemMiseEnPage titre{};
  InitItemMiseEnPage(&titre);
  titre.kind = ItemTitre;
  titre.frame = Rect{20, 100, 50, 500};
  ASSERT_GE(AjouteItemPage(score, 0, &titre, 0, false), 0);
  ASSERT_GE(AjouteItemPage(score, 0, &systeme, 0, false), 0);
  setup.InfosOnFirstPage = 1;
  std::snprintf(doc.fichier.titles[0].text, sizeof doc.fichier.titles[0].text, "Op. 1");
  // The position comes from the handle list, so the test follows the handle if the line's layout
  // changes.
  const Point poignee = Point0(0, 1);
  auto clic = [&](Point p, bool hover, bool shown) {
    return CliqueApercuPage(&doc, p, 1, &setup, Point{0, 0}, &preview, 1.0f, 1.0f, hover, shown);
  };
  EXPECT_FALSE(clic(poignee, true, false));
  EXPECT_FALSE(clic(poignee, false, false));
  // A press with hidden handles must leave no trace in any bar, not just report false.
  EXPECT_EQ(GetMeasureEventValue(staves[0], 'B', 0, 7), 0);
  EXPECT_TRUE(clic(poignee, true, true));
  const Point lache[] = {Point{170, 55}};
  SetSuiviSouris(lache, 1);
  EXPECT_TRUE(clic(poignee, false, true));
  // The release at 170 is 70 below the line's top. Bar 0 is outside the system and still receives
  // the value, so a drag with no modifier reaches the whole score.
  EXPECT_EQ(GetMeasureEventValue(staves[0], 'B', 0, 0), 70 - (*staves[0])->baseLine);

  // A double click on the title edits its style.
  InstallDialogHooks(DialogHooks{.styleTexte = [](StyleTexte* st) {
    // The hook takes the place of the style dialog: it changes the size and returns true, as if
    // the user had accepted.
    st->size = 30;
    return true;
  }});
  SetExtraClicks(1);
  // v 30, h 200 is inside the title's frame, and the extra click set above makes the press a
  // double one.
  EXPECT_TRUE(CliqueTitresApercu(&doc, Point{30, 200}, 1, &setup, &g, false, false));
  EXPECT_EQ(doc.fichier.titles[0].style.size, 30);
  // Without the titles on the first page the same click is a click elsewhere.
  setup.InfosOnFirstPage = 0;
  // The size is moved away from 30, so an editor opened by mistake would show up in the last
  // check.
  doc.fichier.titles[0].style.size = 12;
  EXPECT_FALSE(CliqueTitresApercu(&doc, Point{30, 200}, 1, &setup, &g, false, false));
  EXPECT_EQ(doc.fichier.titles[0].style.size, 12);
}

// Carries data both ways through the popup's user pointer: the test sets the answer, the callback
// reports how many items the menu had.
struct ReponsePopup {
  int32_t reponse = 0;
  int16_t items = 0;
};

int32_t ChoixPopup(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  auto* r = static_cast<ReponsePopup*>(user);
  r->items = CountMenuItems(menu);
  return r->reponse;
}

TEST_F(PoigneesSysteme, ThePagePopupNeedsShiftOrAnotherButton) {
  RessourcesApplication ressources;
  ASSERT_GT(ressources.ref, 0);
  InitMenus();
  ReponsePopup popup;
  // The reference writes into the record the callback reads, so changing it between clicks changes
  // the next answer.
  int32_t& reponse = popup.reponse;
  // The answer is packed like a menu result, with 1030 in the high word and the chosen item, 2, in
  // the low one.
  reponse = (1030 << 16) | 2;
  SetPopupScript(ChoixPopup, &popup);
  ASSERT_TRUE(SetMeasureEventValue(staves[1], 'H', 0, 7, 12));
  // The script is ready to answer with item 2, so the surviving event table proves that a plain
  // click never opened the popup.
  EXPECT_FALSE(CliqueTitresApercu(&doc, Point{500, 500}, 1, &setup, &g, false, false));
  EXPECT_NE((*staves[1])->eventTable, nullptr);
  reponse = 0;  // dismissed
  EXPECT_FALSE(CliqueTitresApercu(&doc, Point{500, 500}, 1, &setup, &g, true, false));
  EXPECT_NE((*staves[1])->eventTable, nullptr);
  reponse = (1030 << 16) | 1;  // the page options, cancelled
  EXPECT_FALSE(CliqueTitresApercu(&doc, Point{500, 500}, 1, &setup, &g, false, true));
  reponse = (1030 << 16) | 2;
  // Item 2 removes the staff's event table altogether; its handle becomes null and reading a bar
  // then gives 0.
  EXPECT_TRUE(CliqueTitresApercu(&doc, Point{500, 500}, 1, &setup, &g, false, true));
  EXPECT_EQ(popup.items, 3);
  EXPECT_EQ((*staves[1])->eventTable, nullptr);
  EXPECT_EQ(GetMeasureEventValue(staves[1], 'H', 0, 7), 0);
}

TEST_F(PoigneesSysteme, TitleDragsMoveThePairOfTheSetupKind) {
  TitreDocument bloc{};
  bloc.layout[0] = 10;
  // Title positions count 254 units to the inch. At 72 per inch, 72 right adds 254 to the first
  // value and 36 up gives -127 in the second.
  EXPECT_TRUE(DeplaceTitreApercu(&setup, &bloc, Paquet(72, -36), &g));  // an inch right, half an inch up
  EXPECT_EQ(bloc.layout[0], 10 + 254);
  EXPECT_EQ(bloc.layout[1], -127);
  EXPECT_EQ(bloc.layout[2], 0);
  // Kind 1 uses the next pair, entries 2 and 3, so the position stored for kind 0 must stay as it
  // was.
  setup.kind = 1;
  EXPECT_TRUE(DeplaceTitreApercu(&setup, &bloc, Paquet(0, 72), &g));
  EXPECT_EQ(bloc.layout[3], 254);
  EXPECT_EQ(bloc.layout[1], -127);
  // A cancelled drag and a drag of zero both report that nothing changed.
  EXPECT_FALSE(DeplaceTitreApercu(&setup, &bloc, kGlisserAnnule, &g));
  EXPECT_FALSE(DeplaceTitreApercu(&setup, &bloc, 0, &g));
  EXPECT_EQ(bloc.layout[3], 254);
}

}  // namespace

namespace {

// The factor is at file scope because the hook below is a lambda without captures. It is read at
// each call, so it can be changed after the hook is installed.
float gFacteur = 1.0f;

TEST_F(PoigneesSysteme, EachCallReadsThePageAtThePapersResolution) {
  ASSERT_EQ(AjoutePageMiseEnPage(score, &setup, nullptr), 0);
  ASSERT_GE(AjouteItemPage(score, 0, &systeme, 0, false), 0);
  PortRecord* port = CurrentPort();
  RgnHandle avant = NewRgn();
  GetClip(avant);
  const InfoPapier papier{0, 300, 300, Rect{0, 0, 3300, 2500}};
  const Rect petit{10, 10, 20, 20};
  // The mouse at 0,0 is outside the small preview rectangle, so nothing reacts; what matters is
  // the state the call leaves behind. The paper's resolution and the view kind stay on the score,
  // while the port, the clip and the printing flag are put back.
  EXPECT_FALSE(InteractionApercuPage(&doc, &setup, 0, 1, &petit, &papier, 1.0f, 1.0f, Point{0, 0}, true));
  EXPECT_EQ((*score)->resolutionV, 300);
  EXPECT_EQ((*score)->viewKind, 2);
  EXPECT_EQ(GetZoomResolution(), 300);
  EXPECT_EQ((*score)->printing, 0);  // the output flag holds only while the page is read
  EXPECT_EQ(CurrentPort(), port);
  RgnHandle apres = NewRgn();
  GetClip(apres);
  // The difference of two equal regions is empty, so any remaining clip change would show here.
  XorRgn(avant, apres, apres);
  EXPECT_TRUE(RgnIsEmpty(apres));  // the preview's clip is taken off again
  DisposeRgn(avant);
  DisposeRgn(apres);
  SetVueMode(score, 0);

  // A custom paper's factors divide page coordinates before the preview's scale.
  RappelsApercu r{};
  r.facteursPapier = [](DocumentPartition*, float* x, float* y) {
    *x = *y = gFacteur;
    return true;
  };
  InstalleRappelsApercu(r);
  gFacteur = 2.0f;
  const GeometrieApercu d = GeometrieApercuDocument(&doc, &setup, Point{0, 0}, &preview, 1.0f, 1.0f);
  const Rect page{100, 200, 300, 400};
  const Rect vu = RectPageVersApercu(&d, &page);
  // With a factor of 2 the page's top at 100 appears at 50, and its right edge at 400 appears at
  // 200.
  EXPECT_EQ(vu.top, 50);
  EXPECT_EQ(vu.right, 200);
  double x = 0.0, y = 0.0;
  // The way back multiplies: h 100 becomes x 200, and v 50 becomes y 100.
  PointApercuVersPage(&d, Point{50, 100}, &x, &y);
  EXPECT_DOUBLE_EQ(x, 200.0);
  EXPECT_DOUBLE_EQ(y, 100.0);
  InstalleRappelsApercu(RappelsApercu{});
}

}  // namespace
