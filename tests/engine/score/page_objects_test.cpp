/*
 * Tests how a score's graphic objects become layout items. The fixture appends raw records to the
 * object list, AjouteObjetGraphiqueMiseEnPage converts their frames to pixels against a page
 * rectangle, and the tests read the resulting items from a received list. That list keeps growing
 * from call to call, so it is emptied before each group of checks.
 */
#include <gtest/gtest.h>

#include "engine/layout/Zoom.h"
#include "support/ScoreRecords.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/Document.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/PagesMiseEnPage.h"

namespace {
struct PageFixture : ::testing::Test {
  PartitionHandle score = nullptr;
  DocumentPartition doc{};

  void SetUp() override {
    SetZoomResolution(72);
    score = testsupport::NewBareScore();
    doc.currentScore = score;
    testsupport::PagesVides(score, 7);
  }
  void TearDown() override {
    IxelDisposeHandle((*score)->graphicObjects);
    LibereMiseEnPage(score);
    IxelDisposeHandle(reinterpret_cast<Handle>(score));
  }
  // frames in tenths of a millimetre: 254 is one inch, 72 pixels
  void Ajoute(int32_t kind, int16_t l, int16_t t, int16_t r, int16_t b, uint8_t anchoring,
              uint8_t behind = 0, int16_t rotation = 3) {
    ObjetGraphiquePage o{};
    o.kind = kind;
    // Rect is ordered top, left, bottom, right, unlike the parameters.
    o.frame = Rect{t, l, b, r};
    o.anchors = anchoring;
    o.behindMusic = behind;
    o.rotation = rotation;
    if ((*score)->graphicObjects == nullptr)
      (*score)->graphicObjects = IxelNewHandle(0, FourCC("objl"));
    // Appends a copy of the record, growing the handle by its size. Its data handle is null, so
    // TearDown has only the list itself to dispose.
    IxelPtrAndHand(&o, (*score)->graphicObjects, sizeof o);
  }
};
}  // namespace

TEST_F(PageFixture, FramesFollowTheirAnchoringEdges) {
  EXPECT_EQ(NbObjetsGraphiques(score), 0);
  Ajoute(0, 254, 254, 508, 762, 0);
  Ajoute(1, 254, 254, 508, 762, AncrageDroite | AncrageBas);
  Ajoute(2, 0, 0, 254, 254, 0);
  EXPECT_EQ(NbObjetsGraphiques(score), 3);
  VideItemsMiseEnPageRecus();
  // Two page sizes show which edge a frame follows: object 0 keeps its distance from the top left,
  // object 1 from the bottom right.
  for (int16_t largeur : {600, 900}) {
    Rect page{10, 20, static_cast<int16_t>(10 + largeur), static_cast<int16_t>(20 + largeur)};
    EXPECT_EQ(AjouteObjetGraphiqueMiseEnPage(&doc, 0, &page, 0, 4, false), 7);
    EXPECT_EQ(AjouteObjetGraphiqueMiseEnPage(&doc, 0, &page, 1, 4, true), 7);
  }
  ASSERT_EQ(GetNbItemsMiseEnPageRecus(), 4);
  int32_t entry = -1;
  bool front = false;
  const ItemMiseEnPage* a = GetItemMiseEnPageRecu(0, &entry, &front);
  EXPECT_EQ(a->kind, 8);
  EXPECT_EQ(entry, 4);
  // The last argument was false for this object; true, as for object 1, gives front as false.
  EXPECT_TRUE(front);
  EXPECT_EQ(a->frame.left, 20 + 72);
  EXPECT_EQ(a->frame.right, 20 + 144);
  EXPECT_EQ(a->frame.top, 10 + 72);
  EXPECT_EQ(a->frame.bottom, 10 + 216);
  EXPECT_EQ(a->layoutNumber, 3);
  for (int i : {1, 3}) {
    const ItemMiseEnPage* b = GetItemMiseEnPageRecu(i, nullptr, &front);
    const Rect page = i == 1 ? Rect{10, 20, 610, 620} : Rect{10, 20, 910, 920};
    EXPECT_FALSE(front);
    EXPECT_EQ(b->index, 1);
    // With right and bottom anchors the stored values are distances from those edges. 254 and 508
    // are 72 and 144 pixels, so on the 600 page, whose right edge is 620, the frame runs from 476
    // to 548.
    EXPECT_EQ(page.right - b->frame.left, 144);
    EXPECT_EQ(page.right - b->frame.right, 72);
    EXPECT_EQ(page.bottom - b->frame.top, 216);
    EXPECT_EQ(page.bottom - b->frame.bottom, 72);
  }
  Rect page{0, 0, 100, 100};
  VideItemsMiseEnPageRecus();
  AjouteObjetGraphiqueMiseEnPage(&doc, 0, &page, 2, 0, true);
  // Kind 2 gets 0 although its record also has the rotation 3 that object 0 passed on.
  EXPECT_EQ(GetItemMiseEnPageRecu(0, nullptr, nullptr)->layoutNumber, 0);
}

TEST_F(PageFixture, PageSelectionChoosesTheObjects) {
  Ajoute(0, 0, 0, 10, 10, 0, 1);
  Ajoute(0, 0, 0, 10, 10, 0, 0);
  Rect page{0, 0, 100, 100};
  struct Cas {
    uint8_t selection;
    int places;
  } cas[] = {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {7, 0}, {5, 1}};
  // Bits 1 and 2 each hide one of the two objects, which differ only in behindMusic, so 3 hides
  // both. Bit 4 has no effect: 5 places as many as 1, and 7 as many as 3. The call returns 7 even
  // when it places nothing.
  for (const Cas& c : cas) {
    doc.pageSelection = c.selection;
    VideItemsMiseEnPageRecus();
    for (int n = 0; n < 2; n++) EXPECT_EQ(AjouteObjetGraphiqueMiseEnPage(&doc, 0, &page, n, 0, true), 7);
    EXPECT_EQ(GetNbItemsMiseEnPageRecus(), c.places) << int(c.selection);
  }
}

TEST(PageObjects, ReleasingTheCachedDrawingClearsTheSlot) {
  ObjetGraphiquePage o{};
  o.offscreen = NewOffscreenPort(4, 4, 32, 1);
  LibereOffscreenObjetGraphique(&o);
  OffscreenSlot apres = o.offscreen;
  EXPECT_EQ(apres, nullptr);
  // The second release meets a slot that is already null and must accept it.
  LibereOffscreenObjetGraphique(&o);
}
