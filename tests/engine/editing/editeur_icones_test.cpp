/*
 * Checks the icon editor at two levels. The first tests call its pixel functions directly on small
 * byte buffers: transforms, hit testing, colour conversion and picture import. The later ones run
 * the whole dialog from a script whose steps pair an item number with an optional callback that
 * places the mouse before the item is handled. The editor gets the fixture's own table and pixels,
 * so a confirmed run is judged by what it wrote there and a cancelled one by their staying the
 * same.
 */
#include "engine/dialogs/editing/EditeurIcones.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

using Pixels = std::vector<uint8_t>;

// Expected indices come from the palette lookup itself, so the tests hold no fixed numbers for red
// or blue.
int16_t Index(uint16_t r, uint16_t g, uint16_t b) {
  const RGBColor c{r, g, b};
  return RGBToIndex(&c);
}

}  // namespace

TEST(EditeurIcones, MirrorFlipAndScrollKeepTheMiddleAndWrapAround) {
  // 3 x 3: an odd width and height.
  const Pixels depart = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Cas {
    void (*op)(uint8_t*, int16_t, int16_t);
    Pixels attendu;
  };
  // On 3 x 3 the mirror reverses each row, so column 1 stays put; the flip swaps rows 0 and 2 and
  // leaves row 1.
  for (const Cas& c : {Cas{MiroirIcone, {3, 2, 1, 6, 5, 4, 9, 8, 7}}, Cas{RetourneIcone, {7, 8, 9, 4, 5, 6, 1, 2, 3}}}) {
    Pixels p = depart;
    c.op(p.data(), 3, 3);
    EXPECT_EQ(p, c.attendu);
  }
  // Even sizes swap every pixel: 2 x 2.
  Pixels pair = {1, 2, 3, 4};
  // Both calls work in place on the same buffer: 1 2 / 3 4 becomes 2 1 / 4 3, then 4 3 / 2 1.
  MiroirIcone(pair.data(), 2, 2);
  RetourneIcone(pair.data(), 2, 2);
  EXPECT_EQ(pair, (Pixels{4, 3, 2, 1}));

  struct Decalage {
    int16_t dx, dy;
    Pixels attendu;
  };
  // Positive dx moves right and positive dy moves down. With (1, 1), the 1 at the top-left corner
  // lands in the centre and the 9 from the bottom-right corner wraps round to the top-left.
  for (const Decalage& d : {Decalage{-1, 0, {2, 3, 1, 5, 6, 4, 8, 9, 7}}, Decalage{1, 0, {3, 1, 2, 6, 4, 5, 9, 7, 8}},
                            Decalage{0, -1, {4, 5, 6, 7, 8, 9, 1, 2, 3}}, Decalage{0, 1, {7, 8, 9, 1, 2, 3, 4, 5, 6}},
                            Decalage{1, 1, {9, 7, 8, 3, 1, 2, 6, 4, 5}}, Decalage{0, 0, depart}}) {
    Pixels p = depart;
    DecaleIcone(p.data(), 3, 3, d.dx, d.dy);
    EXPECT_EQ(p, d.attendu) << d.dx << "," << d.dy;
  }
  // The scroll button's parts: the middle of the button moves nothing.
  for (auto [offset, sens] : {std::pair{0, -1}, {11, -1}, {12, 0}, {20, 0}, {21, 1}, {31, 1}})
    EXPECT_EQ(SensDecalage(static_cast<int16_t>(offset)), sens) << offset;
}

TEST(EditeurIcones, CellsUnderTheMouseStayInsideThePictureAndThePalette) {
  // Cells are 7 units wide, so 32 columns fill 10 to 234. The rectangle's bottom doesn't limit the
  // rows: the 32 x 64 case below accepts v = 290 because the height passed in decides.
  const Rect grille{10, 10, 234, 234};
  struct Cas {
    Point p;
    int32_t cellule;
  };
  // A cell number is row * width + column: h = 233 and v = 24 give column 31 of row 2, so 95.
  // Points just left of or above the grid need their own check, since -5 / 7 truncates to 0 and
  // would otherwise count as the first cell.
  for (const Cas& c : {Cas{testsupport::PointHV(10, 10), 0}, Cas{testsupport::PointHV(16, 16), 0}, Cas{testsupport::PointHV(17, 10), 1}, Cas{testsupport::PointHV(10 + 7 * 31 + 6, 10 + 7 * 2), 2 * 32 + 31},
                       Cas{testsupport::PointHV(10 + 7 * 32, 10), -1}, Cas{testsupport::PointHV(5, 12), -1}, Cas{testsupport::PointHV(12, 4), -1}})
    EXPECT_EQ(CelluleGrilleIcone(&grille, c.p, 32, 32), c.cellule) << c.p.h << "," << c.p.v;
  // A 32 x 64 picture reaches further down.
  EXPECT_EQ(CelluleGrilleIcone(&grille, testsupport::PointHV(10, 10 + 7 * 40), 32, 64), 40 * 32);

  // Rect order is top, left, bottom, right. The cells start 3 units inside the frame, at h = 249
  // and v = 13, in 8 columns and 32 rows.
  const Rect palette{10, 246, 241, 309};
  // Here the number is row * 8 + column, so the last cell is 31 * 8 + 7 = 255. h = 247 lies inside
  // the rectangle but in its margin, hence -1.
  for (const Cas& c : {Cas{testsupport::PointHV(249, 13), 0}, Cas{testsupport::PointHV(249 + 7 * 7, 13), 7}, Cas{testsupport::PointHV(249 + 7 * 8, 13), -1},
                       Cas{testsupport::PointHV(249, 13 + 7 * 31), 248}, Cas{testsupport::PointHV(249 + 7 * 7, 13 + 7 * 31 + 6), 255},
                       Cas{testsupport::PointHV(249, 13 + 7 * 32), -1}, Cas{testsupport::PointHV(247, 13), -1}})
    EXPECT_EQ(CellulePaletteIcone(&palette, c.p), c.cellule) << c.p.h << "," << c.p.v;
}

TEST(EditeurIcones, ColoursGoToThePaletteAndBackToTheTable) {
  // Entry 5 holds red and entry 6 is unused; entry 9 held another colour before.
  uint8_t table[256 * 4] = {};
  // Each table entry takes four bytes: red, green, blue and a flag that is 1 when the entry is
  // defined.
  table[4 * 5 + 0] = 0xFF, table[4 * 5 + 3] = 1;
  const int16_t rouge = Index(0xFF00, 0, 0);
  table[4 * rouge + 2] = 0xFF, table[4 * rouge + 3] = 1;  // blue, where the red pixels go
  const Pixels pixels = {5, 6, 5};
  Pixels travail(3);
  // Pixels of a defined entry move to the palette index of their colour, while 6, whose entry is
  // undefined, keeps its number.
  PrepareIconeIndexee(table, pixels.data(), 3, travail.data());
  EXPECT_EQ(travail, (Pixels{static_cast<uint8_t>(rouge), 6, static_cast<uint8_t>(rouge)}));

  Pixels rendus(3);
  // The way back leaves the pixel numbers alone and rewrites the table entries they use from the
  // palette, which also marks entry 6 as defined.
  RendIconeIndexee(travail.data(), 3, table, rendus.data());
  EXPECT_EQ(rendus, travail);
  RGBColor c{};
  GetPaletteColor(rouge, &c);
  EXPECT_EQ(table[4 * rouge], c.red >> 8);  // the red pixels show red, not the entry's old blue
  EXPECT_EQ(table[4 * rouge + 2], c.blue >> 8);
  GetPaletteColor(6, &c);
  EXPECT_EQ(table[4 * 6 + 1], c.green >> 8);
  EXPECT_EQ(table[4 * 6 + 3], 1);
  EXPECT_EQ(table[4 * 5], 0xFF);  // an entry no pixel uses any more keeps its colour
}

TEST(EditeurIcones, AnImportedPictureIsScaledDownBeforeItsColoursAreReduced) {
  // 64 x 64: the left half red, the right half blue; imported into 4 x 2.
  PicHandle image = nullptr;
  {
    // The block ends the drawing port's life before the import, so the picture has to stand on its
    // own recorded commands.
    testsupport::CurrentDrawingPort dessin(64, 64);
    const Rect cadre{0, 0, 64, 64};
    image = OpenPicture(&cadre);
    const RGBColor rouge{0xFFFF, 0, 0}, bleu{0, 0, 0xFFFF};
    RGBForeColor(&rouge);
    const Rect gauche{0, 0, 64, 32}, droite{0, 32, 64, 64};
    PaintRect(&gauche);
    RGBForeColor(&bleu);
    PaintRect(&droite);
    ClosePicture();
  }
  ASSERT_NE(image, nullptr);
  Pixels p(8, 0);
  // Each target pixel covers 16 x 32 source pixels, so the colour border at h = 32 falls exactly
  // between columns 1 and 2 and no pixel mixes red with blue.
  ASSERT_TRUE(ImporteImageIcone(image, 4, 2, p.data()));
  KillPicture(image);
  const uint8_t r = static_cast<uint8_t>(Index(0xFF00, 0, 0)), b = static_cast<uint8_t>(Index(0, 0, 0xFF00));
  EXPECT_EQ(p, (Pixels{r, r, b, b, r, r, b, b}));
}

namespace {

// Gives each dialog test a 32 x 32 picture filled with colour 1, except for a single 7 in the
// top-left corner.
class EditeurIconesDialogue : public ::testing::Test {
 protected:
  RessourcesApplication res;
  uint8_t table[256 * 4] = {};
  Pixels pixels = Pixels(32 * 32, 1);
  void SetUp() override {
    for (int i = 0; i < 256; ++i) {
      RGBColor c{};
      // Every entry matches the palette colour of the same number, except entry 0, which takes the
      // colour of 255.
      GetPaletteColor(static_cast<int16_t>(i == 0 ? 255 : i), &c);
      table[4 * i] = static_cast<uint8_t>(c.red >> 8), table[4 * i + 1] = static_cast<uint8_t>(c.green >> 8);
      table[4 * i + 2] = static_cast<uint8_t>(c.blue >> 8), table[4 * i + 3] = 1;
    }
    pixels[0] = 7;
  }
  // The script and the mouse track are global and point at locals of the test that just ended, so
  // they are dropped before another test starts.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
  }
  // Returns true when the script leaves through item 1 and false through item 2. The script must
  // outlive the call, as only its address is passed on.
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return EditeIconeIndexee(kDialogueIconeEffet, 32, 32, table, pixels.data());
  }
};

// The mouse over pixel (x, y) of the grid with the modifiers, then dragged over the pixels of
// `suite` (kept alive by the caller).
std::function<void(DialogPtr)> SurPixel(int16_t x, int16_t y, uint16_t modifiers, std::vector<Point>* suite = nullptr) {
  // The item's rectangle can only be read once the dialog exists, so the position is worked out
  // when the step runs. The + 3 aims at the middle of a 7-unit cell.
  return [=](DialogPtr d) {
    Rect r{};
    GetItemRect(d, 3, &r);
    testsupport::SourisSurDialogue(d, testsupport::PointHV(r.left + 7 * x + 3, r.top + 7 * y + 3), modifiers);
    if (suite) {
      // Turns the grid cells into dialog coordinates in place, so a given `suite` can serve one
      // step only.
      for (Point& p : *suite) p = testsupport::PointHV(r.left + 7 * p.h + 3, r.top + 7 * p.v + 3);
      SetSuiviSouris(suite->data(), static_cast<int32_t>(suite->size()));
    }
  };
}

// The mouse at an offset from the top-left corner of an item.
std::function<void(DialogPtr)> SurItem(int16_t item, int16_t dx, int16_t dy) {
  return [=](DialogPtr d) {
    Rect r{};
    GetItemRect(d, item, &r);
    testsupport::SourisSurDialogue(d, testsupport::PointHV(r.left + dx, r.top + dy));
  };
}

}  // namespace

TEST_F(EditeurIconesDialogue, PaintsPicksScrollsAndOkReturnsThePicture) {
  std::vector<Point> trait = {testsupport::PointHV(1, 0), testsupport::PointHV(1, 0), testsupport::PointHV(2, 0)};
  testsupport::ScriptDialogue s;
  // Offset 3 + 7 * 3 skips the palette's margin and three cells. On the scroll button, 25 is past
  // 20 and gives dx = 1, while 2 is below 12 and gives dy = -1.
  s.pas = {{4, SurItem(4, 3 + 7 * 3, 3)},                  // palette cell 3 becomes current
           {3, SurPixel(0, 1, 0, &trait)},                  // paints (0, 1), (1, 0), (2, 0)
           {3, SurPixel(0, 0, cmdKey)},                     // picks colour 7 from (0, 0)
           {3, SurPixel(1, 0, cmdKey)},                     // a pixel of another colour: picks 3
           {3, SurPixel(0, 0, cmdKey)},                     // back to 7
           {3, SurPixel(5, 5, 0)},                          // paints (5, 5) with 7
           {10, SurItem(10, 16, 16)},                        // the middle of the scroll button
           {10, SurItem(10, 25, 2)},                         // right and up
           {1, nullptr}};
  ASSERT_TRUE(Lance(s));
  // Before the scroll: (0,0) 7, (1,0) 3, (2,0) 3, (0,1) 3, (5,5) 7. Right and up by one.
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 32 + x)]; };
  // (0, 0) moves to column 1 and row -1, which wraps to row 31.
  EXPECT_EQ(at(1, 31), 7);
  EXPECT_EQ(at(2, 31), 3);
  EXPECT_EQ(at(3, 31), 3);
  EXPECT_EQ(at(1, 0), 3);
  EXPECT_EQ(at(6, 4), 7);
  EXPECT_EQ(at(0, 0), 1);
  // Five pixels differ from 1: the corner's 7, the three of the stroke and the one at (5, 5).
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 1), 32 * 32 - 5);
}

TEST_F(EditeurIconesDialogue, PickingTheCurrentColourChangesNothingAndCancelKeepsTheCallersData) {
  const Pixels avant = pixels;
  uint8_t tableAvant[sizeof table];
  std::memcpy(tableAvant, table, sizeof table);
  testsupport::ScriptDialogue s;
  s.pas = {{3, SurPixel(4, 4, cmdKey)},  // colour 1 is current: nothing
           {3, SurPixel(6, 6, 0)},       // still 1: paints 1 over 1
           {7, nullptr},
           {8, nullptr},
           {2, nullptr}};
  // Item 7 has already filled the editor's picture by now, so this shows that the edits stay in a
  // working copy until the dialog is confirmed.
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(pixels, avant);
  EXPECT_EQ(std::memcmp(table, tableAvant, sizeof table), 0);

  testsupport::ScriptDialogue t;
  t.pas = {{3, SurPixel(4, 4, cmdKey)}, {7, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(t));
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 1), 32 * 32);  // filled with 1, not 7
}
