/*
 * Exercises the pictures and lines attached to staves: clipboard transfer, size of new pictures,
 * fitting of lines and lookup of images. Copying takes the objects within the selected staves and
 * ticks and stores them as IMAG data. Pasting puts them back relative to the first selected staff
 * and the start of the selection, so a test changes the selection between the two calls to move
 * them. The last two tests need no score and work on single objects.
 */
#include "engine/selection/OutilsGraphiques.h"

#include "engine/drawing/DessinGraphiques.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

class OutilsGraphiques : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(8);
    for (int i = 0; i < 3; ++i) {
      PorteeHandle s = AddStaff({{60, 40320}});
      (*s)->shown = 1;
      (*s)->staffHeight = 72;
    }
    // The clipboard outlives a test, so each one starts by emptying it.
    ZeroScrap();
  }
  // The objects are released first, while the staff handles are still valid; the base fixture
  // takes the score down afterwards.
  void TearDown() override {
    for (PorteeHandle s : staves) LibereGraphiquesPortee(s);
    ScoreFixture::TearDown();
  }
  // Returns a pointer into the staff's objects, to be filled in before another object is added to
  // the same staff.
  ObjetGraphique* Add(int p, int32_t left, int32_t right) {
    int16_t k = AjouteGraphiquePortee(staves[p]);
    ObjetGraphique* o = GetGraphiquePortee(staves[p], k);
    o->left = left;
    o->right = right;
    o->top = 4;
    o->bottom = 30;
    return o;
  }
  void Select(int32_t start, int32_t end, int first, int last) {
    (*score)->selectionStart = start;
    (*score)->selectionEnd = end;
    (*score)->firstSelectedStaff = first;
    (*score)->lastSelectedStaff = last;
  }
};

TEST_F(OutilsGraphiques, ClipboardRoundTripKeepsRecordsStavesAndData) {
  ObjetGraphique* a = Add(1, 1000, 5000);
  a->kind = 3;
  a->donnees = IxelNewHandle(3, FourCC("test"));
  std::memcpy(*a->donnees, "png", 3);
  std::strcpy(a->tag, "first");
  a->selected = 1;
  // Kept to show later that the pasted object got a block of its own: sharing one would free it
  // twice at teardown.
  const Handle dataA = a->donnees;
  ObjetGraphique* b = Add(2, 2000, 2500);
  // The negative height and layer check that signed fields survive the trip through bytes.
  b->resource = kRessourceLigneGraphique;
  b->lineKind = 4;
  b->curveHeight = -7;
  b->layer = -1;
  Add(0, 200000, 300000);  // outside the range
  Select(500, 100000, 1, 2);
  CopieGraphiquesPressePapiers(score);
  EXPECT_EQ(NbGraphiquesPressePapiers(), 2);

  // The shift is 10500 - 500 = 10000 ticks, so 1000 to 5000 becomes 11000 to 15000. Staves 1 and 2
  // become 0 and 1.
  Select(10500, 110000, 0, 0);  // paste one staff higher and 10000 ticks later
  CollePressePapiersGraphiques(score);
  ASSERT_EQ(NbGraphiquesPortee(staves[0]), 2);
  ASSERT_EQ(NbGraphiquesPortee(staves[1]), 2);
  // Index 0 is the object staff 0 already had, so the pasted one is at 1.
  const ObjetGraphique* pa = GetGraphiquePortee(staves[0], 1);
  EXPECT_EQ(pa->left, 11000);
  EXPECT_EQ(pa->right, 15000);
  EXPECT_EQ(pa->kind, 3);
  EXPECT_STREQ(pa->tag, "first");
  EXPECT_EQ(pa->selected, 1);
  ASSERT_NE(pa->donnees, nullptr);
  EXPECT_NE(pa->donnees, dataA);
  EXPECT_EQ(std::memcmp(*pa->donnees, "png", 3), 0);
  const ObjetGraphique* pb = GetGraphiquePortee(staves[1], 1);
  EXPECT_EQ(pb->left, 12000);
  EXPECT_EQ(pb->resource, kRessourceLigneGraphique);
  EXPECT_EQ(pb->lineKind, 4);
  EXPECT_EQ(pb->curveHeight, -7);
  EXPECT_EQ(pb->layer, -1);
}

TEST_F(OutilsGraphiques, PasteDropsObjectsBeyondTheShownStaves) {
  Add(1, 1000, 2000);
  Add(2, 1000, 2000);
  Select(500, 100000, 1, 2);
  CopieGraphiquesPressePapiers(score);
  // Pasting from staff 2 sends the first object there and the second to staff 3, which doesn't
  // exist.
  Select(500, 100000, 2, 2);
  CollePressePapiersGraphiques(score);
  EXPECT_EQ(NbGraphiquesPortee(staves[2]), 2);  // the second object found no staff
}

TEST_F(OutilsGraphiques, CopyWithoutObjectsLeavesTheClipboard) {
  PutScrap(4, FourCC("TEXT"), "keep");
  Select(500, 100000, 0, 2);
  CopieGraphiquesPressePapiers(score);
  // -102 means that no data of this type is present. A copy that finds nothing must not empty the
  // clipboard, so the text is still there with its 4 bytes.
  EXPECT_EQ(GetScrap(nullptr, FourCC("IMAG"), nullptr), -102);
  EXPECT_EQ(GetScrap(nullptr, FourCC("TEXT"), nullptr), 4);
}

TEST_F(OutilsGraphiques, ForeignClipboardDataIsBounded) {
  struct Cas {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t count;
  };
  const Cas cases[] = {
      {"empty", {}, 0},
      {"wrong magic", {0, 0, 0, 1, 0xCA, 0xFE, 0xDE, 0xCB, 0x99, 0x60}, 0},
      {"huge count, no objects", {0x7F, 0xFF, 0xFF, 0xFF, 0xCA, 0xFE, 0xDE, 0xCA, 0x99, 0x60}, 0},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0xCA, 0xFE, 0xDE, 0xCA, 0x99, 0x60, 1, 2, 3}, 0},
  };
  // The count is checked before pasting is tried, and the paste must leave every staff empty
  // whatever the header claims.
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.name);
    ZeroScrap();
    PutScrap(static_cast<int32_t>(c.bytes.size()), FourCC("IMAG"), c.bytes.data());
    EXPECT_EQ(NbGraphiquesPressePapiers(), c.count);
    CollePressePapiersGraphiques(score);
    for (PorteeHandle s : staves) EXPECT_EQ(NbGraphiquesPortee(s), 0);
  }
  // A huge data size in an object stops the reading without pasting it.
  std::vector<uint8_t> big = {0, 0, 0, 1, 0xCA, 0xFE, 0xDE, 0xCA, 0x99, 0x60, 0, 0, 0, 3, 0x7F, 0xFF, 0xFF, 0xFF};
  // Filled up to 40 bytes, so an object is there to be read but its claimed data of 0x7FFFFFFF
  // bytes runs far past the end.
  big.resize(40, 0);
  ZeroScrap();
  PutScrap(static_cast<int32_t>(big.size()), FourCC("IMAG"), big.data());
  CollePressePapiersGraphiques(score);
  for (PorteeHandle s : staves) EXPECT_EQ(NbGraphiquesPortee(s), 0);
}

TEST_F(OutilsGraphiques, NewFixedScalePictureIsAtMost200By100Points) {
  ObjetGraphique model{};
  model.fixedScale = 1;
  int32_t k = PlaceNouveauGraphique(staves[0], &model, 64, 36, 500, 300, 100, 100);
  ASSERT_GE(k, 0);
  const ObjetGraphique* o = GetGraphiquePortee(staves[0], k);
  // Width is stored in ticks, 32 to a point, and height in points. Each side is capped by itself:
  // 500 by 300 becomes 200 by 100, without keeping the proportions.
  EXPECT_EQ((o->right - o->left) / 32, 200);
  EXPECT_EQ(o->bottom - o->top, 100);
  // The last two arguments are percentages: 50 % of 40 is 20 and 150 % of 30 is 45, both under the
  // limits.
  k = PlaceNouveauGraphique(staves[0], &model, 64, 36, 40, 30, 50, 150);
  o = GetGraphiquePortee(staves[0], k);
  EXPECT_EQ((o->right - o->left) / 32, 20);
  EXPECT_EQ(o->bottom - o->top, 45);
  // Angles are brought into one turn: -90 + 360 = 270 and 725 - 720 = 5.
  EXPECT_EQ(NormaliseRotationGraphique(-90), 270);
  EXPECT_EQ(NormaliseRotationGraphique(725), 5);
}

// The end heights are offsets from the middle of the box, so they have to be recomputed whenever
// the box changes.
TEST(AjusteLigneGraphique, RefitsTopAndBottomToTheEnds) {
  struct Cas {
    const char* name;
    int32_t top, bottom, lineKind, beginKind, endKind;
    int16_t beginY, endY, curveHeight;
    int32_t wantTop, wantBottom;
    int16_t wantBeginY, wantEndY;
  };
  // Slanted ends: the middle of 0 to 8 is 4, so the ends lie at 4 - 20 = -16 and 4 + 30 = 34. The
  // new middle is 9, which makes the offsets -25 and 25. In the first two cases a nearly flat line
  // is levelled, and its box grows by one point on each side.
  const Cas cases[] = {
      {"1 point high -> 3", 0, 1, 0, 0, 0, 0, 1, 0, -1, 2, 0, 0},
      {"2 points high -> 4", 0, 2, 0, 0, 0, -1, 1, 0, -1, 3, 0, 0},
      {"slanted ends", 0, 8, 0, 0, 0, -20, 30, 0, -16, 34, -25, 25},
      {"hook widens by 10", 0, 8, 0, 1, 0, 0, 20, 0, -6, 34, -10, 10},
      {"curve reaches its control point", 0, 8, 4, 0, 0, 0, 0, -30, -26, 8, 13, 13},
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.name);
    ObjetGraphique o{};
    o.resource = kRessourceLigneGraphique;
    o.top = c.top;
    o.bottom = c.bottom;
    o.lineKind = c.lineKind;
    o.beginKind = c.beginKind;
    o.endKind = c.endKind;
    o.beginY = c.beginY;
    o.endY = c.endY;
    o.curveHeight = c.curveHeight;
    AjusteLigneGraphique(&o);
    EXPECT_EQ(o.top, c.wantTop);
    EXPECT_EQ(o.bottom, c.wantBottom);
    EXPECT_EQ(o.beginY, c.wantBeginY);
    EXPECT_EQ(o.endY, c.wantEndY);
  }
  ObjetGraphique picture{};
  picture.top = 0;
  picture.bottom = 1;
  // An object that isn't a line must stay as it is; the same box on a line would have grown to -1
  // and 2.
  AjusteLigneGraphique(&picture);
  EXPECT_EQ(picture.bottom, 1);
}

TEST(GetImageObjetGraphique, LinesAndUnknownPictures) {
  ObjetGraphique o{};
  o.resource = kRessourceLigneGraphique;
  Rect r{};
  EXPECT_EQ(GetImageObjetGraphique(&o, &r), 1);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.bottom, 8);
  o.resource = 12345;  // no such resource
  // The result is 0 for failure, yet the rectangle is still set to 32 by 32, so a caller always
  // has a size to work with.
  EXPECT_EQ(GetImageObjetGraphique(&o, &r), 0);
  EXPECT_EQ(r.right, 32);
  EXPECT_EQ(r.bottom, 32);
}

}  // namespace
