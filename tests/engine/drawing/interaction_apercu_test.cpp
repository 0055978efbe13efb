// Graphic objects of the print preview moved and resized with the mouse, and page rectangles
// brought to the preview.
#include <gtest/gtest.h>

#include "engine/drawing/InteractionApercu.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/layout/Zoom.h"
#include "engine/utils/EngineUtils.h"
#include "support/ScoreFixture.h"
#include "support/ScoreRecords.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelDrag.h"

namespace {

// Packs a mouse drag into one value, dv in the high 16 bits and dh in the low 16. Passing through
// uint16_t keeps the sign bits of a negative dh out of the upper half: Paquet(-30, -10) is
// 0xFFF6FFE2.
int32_t Paquet(int16_t dh, int16_t dv) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(dv)) << 16) |
                              static_cast<uint16_t>(dh));
}

// Holds a bare score with a single text object and a page setup at scale 1. SetUp makes no page,
// so a test that clicks has to add one first.
class InteractionApercu : public ::testing::Test {
 protected:
  void SetUp() override {
    score = testsupport::NewBareScore();
    ASSERT_NE(score, nullptr);
    doc.currentScore = score;
    ASSERT_EQ(AjouteObjetGraphique(&doc, ObjetTexte), 0);
    Objet()->frame = Rect{100, 200, 300, 400};
    InitReglagesPage(&setup, 0);
    setup.Scale = 1.0f;
  }
  void TearDown() override {
    // The mouse path is set through a free function and could outlast the test, so it is cleared
    // for the next one.
    SetSuiviSouris(nullptr, 0);
    // The layout and the objects are reached through the score, so its handle goes last.
    LibereMiseEnPage(score);
    LibereObjetsGraphiques(score);
    IxelDisposeHandle(reinterpret_cast<Handle>(score));
  }
  // Looks the object up at each use, so no pointer is kept across calls that may change the list.
  ObjetGraphiquePage* Objet() { return GetObjetGraphique(score, 0); }
  // One page holding the object at its stored frame (preview = page units at scale 1).
  void PageAvecObjet(int16_t index) {
    ASSERT_EQ(AjoutePageMiseEnPage(score, &setup, nullptr), 0);
    ItemMiseEnPage item{};
    InitItemMiseEnPage(&item);
    item.kind = ItemObjetGraphique;
    item.frame = Objet()->frame;
    item.index = index;
    ASSERT_GE(AjouteItemMiseEnPage(score, 0, &item, 0, false), 0);
  }
  // Sends p to page 1 with no offset and ratios of 1, so preview and page coordinates agree. With
  // hover the answer tells whether something reacts at p; without it the press follows the points
  // given to SetSuiviSouris.
  bool Clic(Point p, bool hover) {
    return CliqueApercuPage(&doc, p, 1, &setup, Point{0, 0}, &preview, 1.0f, 1.0f, hover, false);
  }
  PartitionHandle score = nullptr;
  DocumentPartition doc{};
  PageSetup setup{};
  Rect preview{0, 0, 2000, 2000};
};

TEST_F(InteractionApercu, MovesFollowTheAnchors) {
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
    // The previous case has moved the stored frame, so each one starts again from the same place.
    Objet()->frame = Rect{100, 200, 300, 400};
    Objet()->anchors = c.anchors;
    // At a ratio of 0.5 a drag of 30 by 10 is 15 by 5 on the page. A right or bottom anchor turns
    // the direction round on its axis: 30 to the right takes left from 200 to 185, and with both
    // anchors a drag left and up raises all four sides.
    const int32_t r = DeplaceObjetApercu(score, 0, c.drag, 0.5f, 0.5f);
    EXPECT_EQ(r, c.drag == kGlisserAnnule ? kApercuInchange : kApercuModifie);
    const Rect f = Objet()->frame;
    EXPECT_EQ(f.top, c.expected.top);
    EXPECT_EQ(f.left, c.expected.left);
    EXPECT_EQ(f.bottom, c.expected.bottom);
    EXPECT_EQ(f.right, c.expected.right);
  }
  // The score holds one object, so 1 and -1 both miss the list.
  EXPECT_EQ(DeplaceObjetApercu(score, 1, Paquet(5, 5), 1.0f, 1.0f), kApercuArret);
  EXPECT_EQ(DeplaceObjetApercu(score, -1, Paquet(5, 5), 1.0f, 1.0f), kApercuArret);
}

TEST_F(InteractionApercu, ResizingKeepsEightUnits) {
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
    // The ratio of 2 doubles the drag: 40 by 20 moves right from 400 to 480 and bottom from 300 to
    // 340. In the last case 192 comes off a width of 200, leaving exactly 8, and 92 off the
    // height, leaving 108. The top left corner stays put.
    EXPECT_EQ(RedimensionneObjetApercu(score, 0, c.dh, c.dv, 2.0f, 2.0f), kApercuModifie);
    EXPECT_EQ(Objet()->frame.right, c.right);
    EXPECT_EQ(Objet()->frame.bottom, c.bottom);
    EXPECT_EQ(Objet()->frame.left, 200);
    EXPECT_EQ(Objet()->frame.top, 100);
  }
  EXPECT_EQ(RedimensionneObjetApercu(score, 3, 1, 1, 1.0f, 1.0f), kApercuArret);
}

TEST_F(InteractionApercu, PageRectanglesClampToDrawingRange) {
  setup.Scale = 1.0f;
  // The offset is taken off first, then the ratio divides: 0.01 across, 0.5 down. The right side
  // gives (30000 - 20) / 0.01 = 2998000, far beyond a 16-bit coordinate, so it is cut to 32767.
  GeometrieApercu g = GeometrieApercuPage(&setup, Point{10, 20}, &preview, 0.01f, 0.5f);
  const Rect page{100, -1000, 200, 30000};
  const Rect r = RectPageVersApercu(&g, &page);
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
  // Points are vertical first, so this is four units inside the corner at 300, 400.
  EXPECT_TRUE(Clic(Point{296, 396}, true));
  EXPECT_FALSE(Clic(Point{50, 50}, true));
  // A drag from the corner to far up-left leaves the smallest object (ratio 1 here).
  const Point suivi[] = {Point{250, 350}, Point{0, 0}};
  // The mouse ends at 0, 0, which would take the frame well below zero size. It stops at 8 by 8,
  // so right is 200 + 8 and bottom 100 + 8.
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
  systeme.frame = Rect{0, 0, 1000, 1000};
  ASSERT_GE(AjouteItemMiseEnPage(score, 0, &systeme, 0, false), 0);
  ItemMiseEnPage objet{};
  InitItemMiseEnPage(&objet);
  objet.kind = ItemObjetGraphique;
  objet.frame = Objet()->frame;
  ASSERT_GE(AjouteItemMiseEnPage(score, 0, &objet, 0, false), 0);
  // The system's frame covers this point, yet neither hovering nor pressing gets an answer.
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
  // The item's frame is the real one, but it names object 5 in a list of one. The points below lie
  // inside that frame, so it is the index that makes the click fail.
  PageAvecObjet(5);
  EXPECT_FALSE(Clic(Point{200, 300}, true));
  EXPECT_FALSE(Clic(Point{200, 300}, false));
  EXPECT_EQ(Objet()->frame.right, 400);
}

}  // namespace

namespace {

// A score with several staves and one system item for measures 2 to 5, framed from 50 to 550
// across. The item is not added to a layout; the tests hand it directly to the handle functions.
class PoigneesApercu : public ScoreFixture {
 protected:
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
    systeme.endMeasure = 5;
  }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    LibereMiseEnPage(score);
    // These index handles are reached through the staves, so they are freed before the base class
    // tears down.
    for (PorteeHandle s : staves) IxelDisposeHandle((*s)->staffEventsIndex);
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
  struct Cas {
    uint8_t justify;
    Point mouse;
    int16_t code;
  } cas[] = {
      {0, Point{150, 52}, 29},  {1, Point{150, 52}, 29}, {0, Point{150, 552}, 0}, {1, Point{150, 552}, 30},
      {1, Point{140, 552}, 0},  {1, Point{150, 545}, 0}, {1, Point{156, 50}, 0},
  };
  // The left handle, 29, answers with JustifyBars at 0 and at 1, the right one, 30, only at 1. The
  // last three cases miss: 140 and 156 are too far from the middle height of 150, and 545 stops
  // short of the right edge at 550.
  for (const Cas& c : cas) {
    setup.JustifyBars = c.justify;
    EXPECT_EQ(Code(c.mouse), c.code) << int{c.justify} << " " << c.mouse.v << "," << c.mouse.h;
  }
  EXPECT_EQ(TestePoigneesPortee(&doc, Point{150, 52}, &systeme, 1, &setup, Point{0, 0}, 1.0f, 1.0f, &preview, false),
            0);  // only the first line carries them
}

TEST_F(PoigneesApercu, IndentDragsWriteEveryStaff) {
  const GeometrieApercu g = GeometrieApercuPage(&setup, Point{0, 0}, &preview, 1.0f, 1.0f);
  // Gives one staff a value to start from, so the test shows that the drag adds to it and that the
  // other staves receive the same sum.
  ASSERT_TRUE(SetMeasureEventValue(staves[0], 'G', 2, 2, 5));
  // 70 is 20 to the right of the system's left edge at 50, hence 5 + ScreenToDoc(20) below.
  EXPECT_TRUE(AppliquePoigneeRetrait(score, &systeme, kPoigneeRetraitGauche, 70, &g));
  // 540 is 10 inside the right edge at 550, and the inward distance is stored as a positive value.
  EXPECT_TRUE(AppliquePoigneeRetrait(score, &systeme, kPoigneeFinDroite, 540, &g));
  const int32_t g0 = GetMeasureEventValue(staves[0], 'G', 2, 2);
  EXPECT_GT(g0, 5);
  for (PorteeHandle s : staves) {
    EXPECT_EQ(GetMeasureEventValue(s, 'G', 2, 5), g0);
    EXPECT_EQ(GetMeasureEventValue(s, 'D', 2, 5), ScreenToDoc(10));
  }
  EXPECT_EQ(g0, 5 + ScreenToDoc(20));
  // A code that belongs to neither of the two handles is turned down.
  EXPECT_FALSE(AppliquePoigneeRetrait(score, &systeme, 8, 70, &g));
}

}  // namespace
