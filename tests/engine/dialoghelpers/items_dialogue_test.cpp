/*
 * Checks the dialog item helpers on a nine-item dialog that is built again for each test. The
 * helpers are called by item number, and their effect is read back through the fixture's text,
 * kind and rectangle readers. The language and the centimetre setting are globals that change how
 * numbers are read and printed, so the fixture puts them back afterwards. A helper used on the
 * wrong kind of item files a report, which the tests collect and compare in order. The drawing
 * tests count or sample pixels in a port of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "DialogFixture.h"
#include "support/DrawingPort.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/language/Messages.h"
#include "engine/prefs/UnitesLongueur.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/render/IxelAlpha.h"

using testsupport::DialogOfItems;
using testsupport::Reports;

namespace {

// Item numbers start at 1 and follow the order of the list in SetUp, so a new item has to be added
// at the same place in both.
enum : int16_t { kEdit = 1, kStatic, kCheck, kButton, kUser, kLabelFar, kLabelNear, kLabelOff, kTarget };

class Items : public ::testing::Test {
 protected:
  DialogPtr d = nullptr;
  int16_t langue = 0;
  void SetUp() override {
    langue = LangueProgramme;
    // Rectangles are top, left, bottom, right. The last four items are laid out for the label
    // test: two labels level with the target and one below it.
    d = DialogOfItems({
        {kEditTextDialogItem, {10, 10, 26, 110}, "12"},
        {kStaticTextDialogItem, {40, 10, 56, 110}, "Label"},
        {kCheckBoxDialogItem, {70, 10, 86, 110}, "Check"},
        {kButtonDialogItem, {100, 10, 120, 90}, "OK"},
        {kUserDialogItem, {130, 10, 150, 110}, nullptr},
        {kStaticTextDialogItem, {200, 30, 216, 60}, "Far"},
        {kStaticTextDialogItem, {200, 100, 216, 150}, "Near"},
        {kStaticTextDialogItem, {240, 120, 256, 160}, "Off"},
        {kEditTextDialogItem, {198, 200, 218, 300}, ""},
    });
    ASSERT_NE(d, nullptr);
    SetIsCm(true);
  }
  void TearDown() override {
    DisposeDialog(d);
    LangueProgramme = langue;
    SetIsCm(true);
  }
  std::string Texte(int16_t item) {
    // The "?" shows up in a comparison if the helper wrote nothing.
    char t[256] = "?";
    GetTexteItem(d, item, t, sizeof t);
    return t;
  }
  // Gives the raw kind, including the disabled bit.
  int16_t Kind(int16_t item) {
    int16_t k = 0;
    GetDialogItem(d, item, &k, nullptr, nullptr);
    return k;
  }
  Rect R(int16_t item) {
    Rect r;
    GetItemRect(d, item, &r);
    return r;
  }
};

// Writing follows the language, with a comma for 0 and a point for 1. Reading accepts both in
// either language and skips leading spaces and a trailing unit.
TEST_F(Items, DecimalNumbersFollowTheLanguageAndReadEitherSeparator) {
  LangueProgramme = 0;
  SetFloatTexteItem(d, kEdit, 2.5f);
  EXPECT_EQ(Texte(kEdit), "2,5");
  EXPECT_FLOAT_EQ(GetFloatTexteItem(d, kEdit), 2.5f);
  LangueProgramme = 1;
  SetFloatTexteItem(d, kEdit, 2.5f);
  EXPECT_EQ(Texte(kEdit), "2.5");
  for (const char* text : {"2,5", "2.5", " 2,5 cm"}) {
    SetTexteItem(d, kEdit, text);
    EXPECT_FLOAT_EQ(GetFloatTexteItem(d, kEdit), 2.5f) << text;
  }
  // Text without a digit reads as 0, so the caller cannot tell it from a typed 0.
  for (const char* text : {".", "", "abc"}) {
    SetTexteItem(d, kEdit, text);
    EXPECT_EQ(GetFloatTexteItem(d, kEdit), 0.0f) << text;
  }
}

// 127 is written "Max" and still reads back as 127. Text that is no note name gives -1, which lies
// outside the pitches.
TEST_F(Items, NoteNamesReadBackAsTheirPitch) {
  for (int16_t pitch : {0, 60, 61, 126, 127}) {
    SetNomNoteItem(d, kEdit, pitch);
    EXPECT_EQ(GetNomNoteItem(d, kEdit), pitch) << Texte(kEdit);
  }
  SetNomNoteItem(d, kEdit, 127);
  EXPECT_EQ(Texte(kEdit), "Max");
  for (const char* text : {"", "zz"}) {
    SetTexteItem(d, kEdit, text);
    EXPECT_EQ(GetNomNoteItem(d, kEdit), -1) << text;
  }
}

// Lengths are held in hundredths of a centimetre whatever the display unit: "2,54" in centimetres
// and "1" in inches both give 254.
TEST_F(Items, LengthsInCentimetresOrInches) {
  LangueProgramme = 0;
  SetTexteItem(d, kEdit, "2,54");
  EXPECT_EQ(GetLongueurItem(d, kEdit), 254);
  SetLongueurItem(d, kEdit, 254);
  EXPECT_EQ(Texte(kEdit), "2,54");
  SetIsCm(false);
  SetTexteItem(d, kEdit, "1");
  EXPECT_EQ(GetLongueurItem(d, kEdit), 254);
  SetLongueurItem(d, kEdit, 254);
  EXPECT_EQ(Texte(kEdit), "1");
}

// A value out of range is replaced by the nearer bound, the call returns false and bad receives
// the item number. Empty text counts as 0, so with bounds 1 to 10 it gives 1. On success bad is
// not written and keeps its -1.
TEST_F(Items, IntegersAndBounds) {
  const struct {
    const char* text;
    int16_t out;
    bool ok;
  } cases[] = {{"12", 10, false}, {"", 1, false}, {"5", 5, true}, {"-3", 1, false}};
  for (const auto& c : cases) {
    SetTexteItem(d, kEdit, c.text);
    int16_t out = 0, bad = -1;
    EXPECT_EQ(GetValTexteItemBorne(d, kEdit, &out, &bad, 1, 10), c.ok) << c.text;
    EXPECT_EQ(out, c.out) << c.text;
    EXPECT_EQ(bad, c.ok ? -1 : kEdit) << c.text;
  }
  SetTexteItem(d, kEdit, "-7 dB");
  EXPECT_EQ(GetValTexteItem(d, kEdit), -7);
  SetTexteItem(d, kEdit, "dB");
  EXPECT_EQ(GetValTexteItem(d, kEdit), 0);
  // 70000 - 65536 = 4464.
  SetValTexteItem(d, kEdit, 70000);  // printed as its 16-bit value
  EXPECT_EQ(Texte(kEdit), "4464");
}

// 40000 does not fit in 16 signed bits, so it must pass unchanged here. Numbers too long even for
// 32 bits end at the bound on their own side: 100 for the positive one, 0 for the negative one.
TEST_F(Items, LongBoundsReadThirtyTwoBits) {
  const struct {
    const char* text;
    int32_t min, max, out;
    bool ok;
  } cases[] = {
      {"40000", 0, 50000, 40000, true},
      {"70000", 0, 10000, 10000, false},
      {"-40000", -50000, 0, -40000, true},
      {"99999999999", 0, 100, 100, false},
      {"-99999999999", 0, 100, 0, false},
  };
  for (const auto& c : cases) {
    SetTexteItem(d, kEdit, c.text);
    int32_t out = 0;
    int16_t bad = -1;
    EXPECT_EQ(GetValTexteItemBorneLong(d, kEdit, &out, &bad, c.min, c.max), c.ok) << c.text;
    EXPECT_EQ(out, c.out) << c.text;
    EXPECT_EQ(bad, c.ok ? -1 : kEdit) << c.text;
  }
}

TEST_F(Items, ValuesOnControlsAndReportsOnOtherKinds) {
  Reports reports;
  EXPECT_EQ(SetValItem(d, kCheck, 1), 1);
  EXPECT_EQ(InverseValItem(d, kCheck), 0);
  EXPECT_EQ(GetValItem(d, kCheck), 0);
  SetValItem(d, kCheck, 300);
  // Only the low eight bits of 300 come back: 300 - 256 = 44.
  EXPECT_EQ(GetValItem(d, kCheck), 44);
  EXPECT_TRUE(reports.seen.empty());

  // Inverting reads and then writes, so a static text gives two reports: number 2 from the read,
  // then number 1 from the write.
  InverseValItem(d, kStatic);
  EXPECT_EQ(reports.seen, (std::vector<std::string>{"OstItems 2", "OstItems 1"}));
  reports.seen.clear();
  EXPECT_EQ(GetValItem(d, kStatic), -1);
  EXPECT_EQ(SetValItem(d, 99, 1), 0);
  HiliteItem(d, kStatic, false);
  // On an item without text the helper returns 0 and leaves the caller's buffer as it was.
  char t[256] = "kept";
  EXPECT_EQ(GetTexteItem(d, kUser, t, sizeof t), 0);
  EXPECT_STREQ(t, "kept");
  EXPECT_EQ(reports.seen, (std::vector<std::string>{"OstItems 2", "OstItems 1", "OstItems 3", "OstItems 4"}));
}

TEST_F(Items, TextsOfTextItemsAndControlTitles) {
  EXPECT_EQ(Texte(kButton), "OK");
  SetTexteItem(d, kButton, "Go");
  EXPECT_EQ(Texte(kButton), "Go");
  const std::string longue(300, 'x');
  SetTexteItem(d, kStatic, longue.c_str());
  // The 256-byte buffer in Texte would hold 255 characters, so the cut at 254 comes from the
  // helpers.
  EXPECT_EQ(Texte(kStatic), std::string(254, 'x'));
  char court[4];
  GetTexteItemBorne(d, kStatic, court, sizeof court);
  // Four bytes hold three characters and the terminator.
  EXPECT_STREQ(court, "xxx");
  SetTexteItem(d, kEdit, "a");
  SetTexteItem(d, kStatic, "b");
  // The texts move up by one: the first item takes the second's "b", the second takes "c", and the
  // old "a" is lost.
  DecaleTextesItems(d, kEdit, kStatic, "c");
  EXPECT_EQ(Texte(kEdit), "b");
  EXPECT_EQ(Texte(kStatic), "c");
}

// A dimmed edit field becomes static text so that it cannot be typed into, and enabling it must
// make it an edit field again.
TEST_F(Items, DimmingAnEditFieldAndBack) {
  ActiveItem(d, kEdit, 0);
  EXPECT_EQ(Kind(kEdit), kStaticTextDialogItem);
  ActiveItem(d, kEdit, 1);
  EXPECT_EQ(Kind(kEdit), kEditTextDialogItem);
  // A label that never was an edit field stays static.
  ActiveItem(d, kStatic, 1);
  EXPECT_EQ(Kind(kStatic), kStaticTextDialogItem);
  ActiveItem(d, kCheck, 0);
  // A control keeps its kind and gains the disabled bit.
  EXPECT_EQ(Kind(kCheck), kCheckBoxDialogItem | kDisabledDialogItem);
  EXPECT_FALSE(IsItemActif(d, kCheck));
  ActiveItem(d, kCheck, 2);
  EXPECT_EQ(Kind(kCheck), kCheckBoxDialogItem);
  ActiveItemsSerie(d, 0, kCheck, kCheck);
  EXPECT_TRUE(IsItemActif(d, kCheck));
}

TEST_F(Items, HiddenItemsAndMoves) {
  const Rect r = R(kCheck);
  MontreItem(d, kCheck, false);
  // Hiding shifts the item 16384 to the right, out of the window, and showing it takes the same
  // amount off.
  EXPECT_EQ(R(kCheck).left, r.left + 16384);
  EXPECT_FALSE(IsItemVisible(d, kCheck));
  // A hidden item ignores moves: top is unchanged now, and left is back at its old value once the
  // item is shown.
  DecaleItem(d, kCheck, 5, 5);
  EXPECT_EQ(R(kCheck).top, r.top);
  MontreItem(d, kCheck, true);
  EXPECT_EQ(R(kCheck).left, r.left);
  EXPECT_TRUE(IsItemVisible(d, kCheck));

  // -1 keeps that coordinate. The height stays 16, so the bottom becomes 50 + 16 = 66.
  DeplaceItem(d, kCheck, -1, 50);
  EXPECT_EQ(R(kCheck).left, r.left);
  EXPECT_EQ(R(kCheck).top, 50);
  EXPECT_EQ(R(kCheck).bottom, 66);
  // Here -1 keeps the width, and the bottom becomes 50 + 20 = 70.
  RetailleItem(d, kCheck, -1, 20);
  EXPECT_EQ(R(kCheck).right, r.right);
  EXPECT_EQ(R(kCheck).bottom, 70);
  // The item list must end with -1.
  DecaleItems(d, 3, 0, kCheck, kButton, -1);
  EXPECT_EQ(R(kCheck).left, r.left + 3);
  // A new rectangle is the control's too: clicks and redraws go by the control's bounds.
  const Rect neuf{40, 20, 90, 220};
  SetRectItem(d, kCheck, &neuf);
  ControlHandle c = nullptr;
  ASSERT_EQ(GetDialogItemAsControl(d, kCheck, &c), noErr);
  const Rect lu = R(kCheck);
  EXPECT_TRUE(EqualRect(&lu, &neuf));
  EXPECT_TRUE(EqualRect(&(*c)->bounds, &neuf));

  // The end of the range is excluded: 3 to 3 hides nothing, 3 to 6 hides items 3, 4 and 5.
  MontreItemsPlage(d, false, 3, 3);
  EXPECT_TRUE(IsItemVisible(d, 3));
  MontreItemsPlage(d, false, 3, 6);
  for (int16_t i : {3, 4, 5}) EXPECT_FALSE(IsItemVisible(d, i)) << i;
  EXPECT_TRUE(IsItemVisible(d, 6));
  // Without a dialog the answer is "visible".
  EXPECT_TRUE(IsItemVisible(nullptr, 1));
}

// Entry 0 holds the port's bounds and entry n the rectangle of item n. The items shift together so
// that the smallest left, 10, becomes 5; the target's left goes from 200 to 195 and its top stays
// 198.
TEST_F(Items, SnapshotShiftedToANewLeft) {
  Handle h = SauveRectsItemsDecales(d, 5);
  ASSERT_NE(h, nullptr);
  const Rect* rects = reinterpret_cast<const Rect*>(*h);
  Rect bounds;
  GetPortBoundsRect(&d->window.port, &bounds);
  EXPECT_EQ(rects[0].left, bounds.left);
  EXPECT_EQ(rects[0].right, bounds.right);
  EXPECT_EQ(rects[kEdit].left, 5);  // smallest left is 10
  EXPECT_EQ(rects[kTarget].left, 195);
  EXPECT_EQ(rects[kTarget].top, 198);
  // The handle belongs to the caller.
  IxelDisposeHandle(h);
}

// The nearest label to the left on the target's row moves so that it ends 6 before the target, at
// 194. "Far" stays because "Near" is closer, and "Off" because its top, 240, is below the target's
// bottom, 218.
TEST_F(Items, LabelPlacedBeforeItsItem) {
  AligneEtiquetteItem(d, kTarget);
  EXPECT_EQ(R(kLabelNear).right, 200 - 6);
  EXPECT_EQ(R(kLabelFar).left, 30);
  EXPECT_EQ(R(kLabelOff).left, 120);
}

TEST_F(Items, DrawingProceduresOnlyOnUserItems) {
  Reports reports;
  // Static so that the lambdas can use it without a capture and still convert to plain function
  // pointers; the assignment resets it when the test is run repeatedly in one process.
  static int drawn = 0;
  drawn = 0;
  DefAfficheItem(d, kUser, [](DialogPtr, int16_t) { drawn++; });
  DessineItemDialogue(d, kUser);
  EXPECT_EQ(drawn, 1);
  DefAfficheItem(d, kButton, [](DialogPtr, int16_t) { drawn++; });
  EXPECT_EQ(reports.seen, (std::vector<std::string>{"DefAfficheItem err Item 4"}));
  // The refused procedure was not installed, so drawing the button adds nothing to the count.
  DessineItemDialogue(d, kButton);
  EXPECT_EQ(drawn, 1);
  // Redrawn at once: drawn once, and its rectangle no longer waits for an update.
  SetEmptyRgn(d->window.updateRegion);
  InvalItem(d, kUser);
  ASSERT_FALSE(RgnIsEmpty(d->window.updateRegion));
  RedessineItem(d, kUser);
  EXPECT_EQ(drawn, 2);
  EXPECT_TRUE(RgnIsEmpty(d->window.updateRegion));
}

TEST_F(Items, FramesAndDimming) {
  testsupport::CurrentDrawingPort port(200, 200);  // the helpers draw in the current port
  // The expected colours are those of the light mode; the call returns the previous state, which
  // is restored at the end.
  const uint16_t sombre = SetDarkModeActive(0);
  const Rect r = R(kUser);
  auto pixel = [](int16_t h, int16_t v) {
    RGBColor c{};
    GetCPixel(h, v, &c);
    return c;
  };
  // Counts the pixels whose red has a high byte of 0xFF, which on a black fill are the ones the
  // helper lightened.
  auto blancs = [&] {
    int n = 0;
    for (int16_t v = r.top; v < r.bottom; v++)
      for (int16_t h = r.left; h < r.right; h++) n += pixel(h, v).red >> 8 == 0xFF;
    return n;
  };
  const int aire = (r.bottom - r.top) * (r.right - r.left);
  FillRectColorAlpha(port.get(), &r, 0, 0, 0, 255);
  GriseItem(d, kUser);
  EXPECT_EQ(blancs(), aire / 2);  // every other pixel lightened

  EraseRect(&r);
  DessineCadreReliefItem(d, kUser);
  RGBColor ombre, lumiere;
  GetPaletteColor(254, &ombre);
  GetPaletteColor(255, &lumiere);
  // The shadow colour lies on the outer bottom right corner, the light one a pixel inside the top
  // left.
  EXPECT_EQ(pixel(r.right - 1, r.bottom - 1).red >> 8, ombre.red >> 8);
  EXPECT_EQ(pixel(r.left + 1, r.top + 1).red >> 8, lumiere.red >> 8);
  EXPECT_NE(ombre.red, lumiere.red);

  FillRectColorAlpha(port.get(), &r, 0, 0, 0, 255);
  DessineCadreGrisItem(d, kUser);
  // The corners are counted once: 2 * (20 + 100) - 4 = 236 pixels. With an area of 2000, the count
  // expected below is 1000 + 118 = 1118.
  const int cadre = 2 * ((r.bottom - r.top) + (r.right - r.left)) - 4;
  EXPECT_EQ(blancs(), aire / 2 + cadre / 2);  // the frame's gaps take the background
  PenState pen;
  GetPenState(&pen);
  // A grey pattern left in the pen would show in whatever is drawn next in this port.
  EXPECT_EQ(pen.pnPat[0], 0xFF);  // black pattern again
  SetDarkModeActive(sombre);
}

}  // namespace
