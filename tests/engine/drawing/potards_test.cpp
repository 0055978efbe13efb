// Sliders: 'POTA' resources, value texts, labels, page steps, drags and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/Potards.h"
#include "engine/dialoghelpers/DialogFixture.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Builds the bytes of a 'POTA' resource: title, minimum, maximum, flags, label count, labels. With
// the title "Vol" and the labels "lo" and "hi" that is 4 + 2 + 2 + 1 + 2 + 3 + 3 = 17 bytes.
std::vector<uint8_t> Pota(const std::string& title, int16_t mn, int16_t mx, uint8_t flags,
                          const std::vector<std::string>& labels) {
  std::vector<uint8_t> d;
  auto str = [&](const std::string& s) {
    // The length goes in a single byte before the characters, so a string may hold at most 255 of
    // them.
    d.push_back(static_cast<uint8_t>(s.size()));
    d.insert(d.end(), s.begin(), s.end());
  };
  auto word = [&](int16_t w) {
    // High byte first. The value is made unsigned before the shift so that a negative bound keeps
    // its bit pattern.
    d.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
    d.push_back(static_cast<uint8_t>(w));
  };
  str(title);
  word(mn);
  word(mx);
  d.push_back(flags);
  word(static_cast<int16_t>(labels.size()));
  for (const auto& l : labels) str(l);
  return d;
}

// Gives each test its own resource file in a temporary folder and a hidden window to hold the
// sliders. A test first adds the resources it needs with Add, then builds sliders from them with
// Make.
class Potards : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = folder.Sub("Potards.rsr");
    ASSERT_EQ(CreateResFile(path.c_str()), 0);
    ref = OpenResFile(path.c_str());
    ASSERT_GT(ref, 0);
    const Rect bounds{0, 0, 300, 400};
    window = NewWindow(nullptr, &bounds, nullptr, false, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // The window goes first, while the resource file its sliders were built from is still open.
    DisposeWindow(window);
    CloseResFile(ref);
    // Clears the scripted mouse path, so that a drag in a later test does not replay the points of
    // this one.
    SetSuiviSouris(nullptr, 0);
  }
  void Add(int16_t id, const std::vector<uint8_t>& bytes) {
    Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("POTA"));
    std::memcpy(*h, bytes.data(), bytes.size());
    // AddResource writes to the current resource file, so this one is selected first. From then on
    // the handle belongs to the file and must not be disposed of here.
    UseResFile(ref);
    AddResource(h, FourCC("POTA"), id, "");
  }
  // Returns null when the resource is absent. The default rectangle is 40 high and 200 wide, and a
  // null procedure leaves the value text to the resource's flags and labels.
  ControlHandle Make(int16_t id, int32_t value, Rect r = Rect{20, 20, 60, 220}, PotardFormatProc f = nullptr) {
    return NouveauPotard(window, &r, value, id, f);
  }
  testsupport::TempFolder folder;
  testsupport::CurrentDrawingPort port;
  int16_t ref = -1;
  WindowPtr window = nullptr;
};

TEST(PotaResource, TruncatedResourcesAreRefused) {
  const std::vector<uint8_t> whole = Pota("Vol", 0, 10, 0x20, {"lo", "hi"});
  PotardRessource r;
  ASSERT_TRUE(LitRessourcePotard(whole.data(), static_cast<int64_t>(whole.size()), &r));
  EXPECT_EQ(r.title, "Vol");
  EXPECT_EQ(r.maximum, 10);
  EXPECT_EQ(r.flags, 0x20);
  ASSERT_EQ(r.labels.size(), 2u);
  EXPECT_EQ(r.labels[1], "hi");
  // Each shorter prefix, from 0 to 16 bytes, must fail, so a cut inside any field is noticed,
  // including one inside the last label.
  for (size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(LitRessourcePotard(whole.data(), static_cast<int64_t>(n), &r)) << n;
  // A label count far beyond the bytes.
  std::vector<uint8_t> lying = Pota("", 0, 1, 0, {});
  // With no labels, the count is the last two bytes. Setting its high byte announces 0x7F00 =
  // 32512 labels with no bytes behind them.
  lying[lying.size() - 2] = 0x7F;
  EXPECT_FALSE(LitRessourcePotard(lying.data(), static_cast<int64_t>(lying.size()), &r));
}

TEST_F(Potards, ValueTextsByFlagsAndLabels) {
  Add(1, Pota("", 0, 100, 0x80, {}));
  Add(2, Pota("", 0, 2000, 0x90, {}));
  // Labels that are numbers: the one nearest to the value is shown. 34 is 14 from 20 and 16 from
  // 50, so it shows 20; 35 is 15 from both and keeps 20; 36 shows 50.
  Add(3, Pota("", 0, 100, 0x88, {"10", "20", "50"}));
  // Word labels share the range between them. The top value, 99, must land on the last label and
  // not one past it.
  Add(4, Pota("", 0, 99, 0x80, {"Low", "Mid", "High"}));
  // Minimum and maximum are equal, so there is no range to divide by; the first label is expected.
  Add(5, Pota("", 5, 5, 0x80, {"Only", "Two", "Three"}));
  Add(6, Pota("", 0, 100, 0x20, {}));  // no value text
  const struct {
    int16_t id;
    int32_t value;
    uint8_t mask;
    const char* text;
  } kCases[] = {
      {1, 42, 0x80, "42"},   {2, 1500, 0x80, "1.50"}, {3, 34, 0x08, "20"},  {3, 35, 0x08, "20"},
      {3, 36, 0x08, "50"},   {4, 0, 0x80, "Low"},     {4, 66, 0x80, "Mid"}, {4, 99, 0x80, "High"},
      {5, 5, 0x80, "Only"},  {6, 50, 0x80, ""},
  };
  for (const auto& c : kCases) {
    ControlHandle s = Make(c.id, c.value);
    ASSERT_NE(s, nullptr) << c.id;
    char text[256];
    // The result tells whether there is a text. When there is none, the buffer must still hold an
    // empty string, as the next check reads it.
    EXPECT_EQ(TexteValeurPotard(s, c.mask, text), c.text[0] != 0) << c.id << "/" << c.value;
    EXPECT_STREQ(text, c.text) << c.id << "/" << c.value;
    DisposeControl(s);
  }
  EXPECT_EQ(Make(99, 0), nullptr);  // no such resource
}

TEST_F(Potards, TheValueTextIsLaidOutInItsBox) {
  Add(1, Pota("", 0, 100, 0x80, {}));
  ControlHandle s = Make(1, 88);
  ASSERT_NE(s, nullptr);
  Rect box;
  ASSERT_TRUE(RectValeurPotard(s, &box));
  const Rect all{0, 0, 100, 300};
  // White everywhere first, so that whatever is not white afterwards was drawn by the slider.
  FillRectColorAlpha(port.get(), &all, 255, 255, 255, 255);
  DessineTextesPotard(s);
  auto colour = [&](int16_t x, int16_t y) {
    uint8_t r, g, b, a;
    GetPortPixel(port.get(), x, y, &r, &g, &b, &a);
    return (uint32_t(r) << 16) | (g << 8) | b;
  };
  const uint32_t erased = colour(box.left, box.top);  // the box's corner holds no text
  int inside = 0, outside = 0;
  // The scan goes past the slider's bounds on all sides, so text spilling out of the control is
  // counted too.
  for (int16_t y = 0; y < 100; ++y)
    for (int16_t x = 0; x < 300; ++x) {
      const uint32_t c = colour(x, y);
      // Neither the white ground nor the colour the box is erased with counts as ink; what remains
      // is text, with its smoothed edges.
      if (c == 0xFFFFFFu || c == erased) continue;
      ++(PtInRect(Point{y, x}, &box) ? inside : outside);
    }
  // Without a minimum of ink inside, a slider that drew nothing would pass the check on the
  // outside.
  EXPECT_GT(inside, 5);
  EXPECT_EQ(outside, 0);
  DisposeControl(s);
}

// The whole value shows on one line, whatever its digits: the ink spans the text's width.
TEST_F(Potards, EveryDigitOfTheValueShows) {
  struct Cas {
    int16_t maximum;
    int32_t value;
    const char* text;
  };
  const Cas cases[] = {{400, 150, "150"}, {400, 400, "400"}, {400, 7, "7"}, {1000, 999, "999"}, {100, 88, "88"}};
  int16_t id = 40;
  for (const Cas& k : cases) {
    SCOPED_TRACE(k.text);
    // Each case takes a new id, from 40 up, since the resources of the earlier cases stay in the
    // file.
    Add(id, Pota("", 0, k.maximum, 0x80, {}));
    ControlHandle s = Make(id++, k.value);
    ASSERT_NE(s, nullptr);
    Rect box;
    ASSERT_TRUE(RectValeurPotard(s, &box));
    const Rect all{0, 0, 100, 300};
    FillRectColorAlpha(port.get(), &all, 255, 255, 255, 255);
    DessineTextesPotard(s);
    // TextWidth measures in the port's current font, so the font of the control texts is selected
    // before the expected width is taken.
    UtilisePoliceTextesControle(false);
    const int32_t width = TextWidth(k.text, 0, static_cast<int16_t>(std::strlen(k.text)));
    uint8_t r, g, b, a;
    GetPortPixel(port.get(), box.left, box.top, &r, &g, &b, &a);
    const uint32_t erased = (uint32_t(r) << 16) | (g << 8) | b;
    // These starting values lie past both ends. If no ink is found, right stays below left and the
    // assertion after the loop stops the test.
    int16_t left = 300, right = -1;
    // Only the rows of the box are read, but over the full width, so ink beyond its sides still
    // moves left or right and fails the checks below.
    for (int16_t y = box.top; y < box.bottom; ++y)
      for (int16_t x = 0; x < 300; ++x) {
        GetPortPixel(port.get(), x, y, &r, &g, &b, &a);
        const uint32_t c = (uint32_t(r) << 16) | (g << 8) | b;
        if (c == 0xFFFFFFu || c == erased) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    ASSERT_GE(right, left);
    // A dropped last digit leaves about a third of the width uninked.
    EXPECT_GE(right - left + 1, width * 4 / 5) << "ink " << left << ".." << right << " of " << width;
    // Inside the box, which is erased before each value.
    EXPECT_GE(left, box.left);
    EXPECT_LT(right, box.right);
    DisposeControl(s);
  }
}

// In a proportional font a value may be wider than both bounds: it stays on one line, in its box.
TEST_F(Potards, AValueWiderThanItsBoundsStaysInItsBox) {
  Add(1, Pota("", 4150, 4650, 0x80, {}));
  // 4400 and 4411 differ in digit widths from the bounds 4150 and 4650; 4150 is a bound itself and
  // serves as the plain case.
  for (int32_t valeur : {4400, 4411, 4150}) {
    ControlHandle s = Make(1, valeur);
    ASSERT_NE(s, nullptr);
    Rect box;
    ASSERT_TRUE(RectValeurPotard(s, &box));
    const Rect all{0, 0, 100, 300};
    FillRectColorAlpha(port.get(), &all, 255, 255, 255, 255);
    DessineTextesPotard(s);
    auto colour = [&](int16_t x, int16_t y) {
      uint8_t r, g, b, a;
      GetPortPixel(port.get(), x, y, &r, &g, &b, &a);
      return (uint32_t(r) << 16) | (g << 8) | b;
    };
    const uint32_t erased = colour(box.left, box.top);
    int inside = 0, outside = 0;
    for (int16_t y = 0; y < 100; ++y)
      for (int16_t x = 0; x < 300; ++x) {
        const uint32_t c = colour(x, y);
        if (c == 0xFFFFFFu || c == erased) continue;
        // The point is given as row, then column, hence y before x.
        ++(PtInRect(Point{y, x}, &box) ? inside : outside);
      }
    EXPECT_GT(inside, 5) << valeur;
    EXPECT_EQ(outside, 0) << valeur;
    DisposeControl(s);
  }
}

TEST_F(Potards, ShortAndFloatValues) {
  Add(2, Pota("", 0, 2000, 0x90, {}));
  Add(3, Pota("", 0, 100, 0x88, {"10", "20", "50"}));
  ControlHandle numbers = Make(3, 34);
  EXPECT_EQ(GetShortPotard(numbers), 20);
  // 35 is as far from 20 as from 50, and the tie keeps the lower label.
  SetControlValue(numbers, 35);
  EXPECT_EQ(GetShortPotard(numbers), 20);
  SetControlValue(numbers, 60);
  EXPECT_EQ(GetShortPotard(numbers), 50);
  ControlHandle thousandths = Make(2, 1500);
  EXPECT_TRUE(IsPotard(thousandths));
  // With these flags the control holds thousandths: 1500 reads as 1.5, and writing 0.25 stores
  // 250.
  EXPECT_FLOAT_EQ(GetFloatPotard(thousandths), 1.5f);
  SetFloatPotard(thousandths, 0.25f);
  EXPECT_EQ(GetControlValue(thousandths), 250);
  SetFloatPotard(thousandths, 9.0f);  // clamped to the range
  EXPECT_EQ(GetControlValue(thousandths), 2000);
  // A slider with its own text procedure is not a 'POTA' slider for the accessors.
  ControlHandle formatted = Make(2, 700, Rect{20, 20, 60, 220}, [](ControlHandle, char* b) { std::strcpy(b, "x"); });
  EXPECT_FALSE(IsPotard(formatted));
  // The control does hold 700, yet the accessor answers 0 for a slider it does not recognise.
  EXPECT_EQ(GetShortPotard(formatted), 0);
  EXPECT_FALSE(IsPotard(nullptr));
}

TEST_F(Potards, PageStepsFollowTheWidth) {
  Add(7, Pota("", 0, 10, 0, {}));
  Add(8, Pota("", 0, 1000, 0, {}));
  ControlHandle small = Make(7, 5, Rect{20, 20, 40, 220});  // 200 pixels
  // The definition procedure is called directly with the auto-track message; the part code gives
  // the direction, page down raising the value and page up lowering it.
  DefinitionPotard(0, small, kAutoTrack, kControlPageDownPart);
  // Sixteen of the 200 pixels are worth 16 x 10 / 200 = 0.8 here, and the step is a whole 1, so a
  // short range still moves.
  EXPECT_EQ(GetControlValue(small), 6);
  DefinitionPotard(0, small, kAutoTrack, kControlPageUpPart);
  DefinitionPotard(0, small, kAutoTrack, kControlPageUpPart);
  EXPECT_EQ(GetControlValue(small), 4);
  ControlHandle big = Make(8, 500, Rect{20, 20, 40, 220});
  DefinitionPotard(0, big, kAutoTrack, kControlPageDownPart);
  // On a range of 1000 the step is 80, which is 16 pixels' worth of the 200.
  EXPECT_EQ(GetControlValue(big), 580);
  EXPECT_EQ(DefinitionPotard(0, big, 27, 0), static_cast<int32_t>(FourCC(" ok ")));
}

// A global counter, because the action is a plain function that receives only the control and the
// part.
int gActions = 0;
void CountAction(ControlHandle, int16_t part) {
  if (part == 0) ++gActions;
}

TEST_F(Potards, DragsReachBothEndsAndCallTheAction) {
  Add(7, Pota("", 0, 10, 0, {}));
  ControlHandle s = Make(7, 5, Rect{20, 20, 40, 220});
  ShowControl(s);
  ThemeTrackDrawInfo t;
  ASSERT_TRUE(RemplitPisteThemePotard(s, &t));
  Rect drag;
  GetThemeTrackDragRect(&t, &drag);
  RgnHandle rgn = NewRgn();
  GetThemeTrackThumbRgn(&t, rgn);
  // The width is taken while the region still exists. Half of it is needed below, since the
  // pointer is aimed at the middle of the thumb.
  const int16_t tw = static_cast<int16_t>((*rgn)->rgnBBox.right - (*rgn)->rgnBBox.left);
  DisposeRgn(rgn);
  SetControlAction(s, CountAction);
  gActions = 0;
  // Points are row, then column; row 30 is inside the slider's 20 to 40. The first two put the
  // thumb's middle at each end of its travel, and the third lies 50 pixels beyond the left end.
  const Point path[] = {{30, static_cast<int16_t>(drag.left + tw / 2)},
                        {30, static_cast<int16_t>(drag.right - tw / 2)},
                        {30, static_cast<int16_t>(drag.left - 50)}};
  SetSuiviSouris(path, 2);
  EXPECT_EQ(DefinitionPotard(0, s, kDragCntl, 1), kDragCntl);
  // The value goes from 5 to 0 at the first point and to 10 at the second.
  EXPECT_EQ(GetControlValue(s), 10);
  // One action for each of the two changes.
  EXPECT_EQ(gActions, 2);
  SetSuiviSouris(path, 1);
  DefinitionPotard(0, s, kDragCntl, 1);
  EXPECT_EQ(GetControlValue(s), 0);
  // A pointer beyond the end must give the minimum and not a value below it.
  SetSuiviSouris(path + 2, 1);
  DefinitionPotard(0, s, kDragCntl, 1);
  EXPECT_EQ(GetControlValue(s), 0);
}

TEST_F(Potards, EmptyRangesDrawAndTheValueIsHitInItsBox) {
  Add(9, Pota("Title", 3, 3, 0xA0, {}));
  Add(10, Pota("", 0, 100, 0x80, {}));
  ControlHandle flat = Make(9, 3);
  ShowControl(flat);  // draws without dividing by the empty range
  DefinitionPotard(0, flat, kAutoTrack, kControlPageDownPart);
  // A page step on an empty range leaves the value where it is.
  EXPECT_EQ(GetControlValue(flat), 3);
  ControlHandle s = Make(10, 42);
  Rect r;
  EXPECT_TRUE(RectValeurPotard(s, &r));
  // The box is centred on the slider, (20 + 220) / 2 = 120; the tolerance of 1 covers the halving
  // of odd widths.
  EXPECT_NEAR((r.left + r.right) / 2, 120, 1);
  const Point in{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  ShowControl(s);
  // A hit in the value's box answers with the thumb's part code, so the text can be clicked as
  // well as the track.
  EXPECT_EQ(IxelTestControl(s, in), kControlIndicatorPart);
  EXPECT_EQ(IxelTestControl(s, Point{5, 5}), 0);
}

// The value line keeps clear of the rows the track and its thumb are drawn in, at the heights
// the dialogs give their sliders (a digital output slider is 44 pixels high).
TEST_F(Potards, TheValueLineKeepsClearOfTheDrawnTrack) {
  Add(11, Pota("Voices", 8, 256, 0x80, {}));
  for (const int16_t haut : {40, 44, 60}) {
    ControlHandle s = Make(11, 64, Rect{20, 20, static_cast<int16_t>(20 + haut), 220});
    ThemeTrackDrawInfo t;
    ASSERT_TRUE(RemplitPisteThemePotard(s, &t));
    RgnHandle rgn = NewRgn();
    GetThemeTrackThumbRgn(&t, rgn);
    // The bounding box is copied, because the region is disposed of on the next line.
    const Rect pouce = (*rgn)->rgnBBox;
    DisposeRgn(rgn);
    Rect valeur;
    ASSERT_TRUE(RectValeurPotard(s, &valeur)) << haut;
    // Either order is accepted, thumb above value or below it. Equal edges pass, since a
    // rectangle's bottom row is not part of it.
    EXPECT_TRUE(pouce.bottom <= valeur.top || valeur.bottom <= pouce.top)
        << haut << ": thumb rows " << pouce.top << ".." << pouce.bottom << ", value rows " << valeur.top << ".."
        << valeur.bottom;
    // Keeping the rows apart must not push either of them out of the control, which spans 20 to 20
    // + haut.
    EXPECT_LE(valeur.bottom, 20 + haut) << haut;
    EXPECT_GE(pouce.top, 20) << haut;
  }
}

// Writes "n" and the raw control value, so the test can tell this text from one made by the
// resource's flags.
void NombreFormat(ControlHandle c, char* buffer) { snprintf(buffer, 256, "n%d", static_cast<int>((*c)->value)); }

TEST_F(Potards, DialogItemsBecomeSliders) {
  Add(20, Pota("", 0, 100, 0x80, {}));
  Add(1000, Pota("", 0, 1000, 0x90, {}));
  std::vector<testsupport::ItemDef> items;
  // The text of an item gives the resource id its slider is built from. Items are numbered from 1,
  // so the first, fourth and fifth name 'POTA' 20.
  for (const char* text : {"20", "", "", "20", "20", ""}) {
    // Items are 40 high and start every 50 rows: the first at 50, the second at 100.
    const auto top = static_cast<int16_t>(50 * (items.size() + 1));
    items.push_back({kStaticTextDialogItem, Rect{top, 10, static_cast<int16_t>(top + 40), 210}, text});
  }
  DialogPtr d = testsupport::DialogOfItems(items);
  // The item's first control is noted before the slider is made, to show afterwards that it was
  // replaced.
  ControlHandle own = nullptr;
  GetDialogItemAsControl(d, 1, &own);
  ControlHandle s = CreePotardItem(d, 1, 142);
  ASSERT_NE(s, nullptr);
  ControlHandle held = nullptr;
  GetDialogItemAsControl(d, 1, &held);
  EXPECT_EQ(held, s);
  EXPECT_NE(held, own);
  EXPECT_TRUE(IsPotard(s));
  EXPECT_TRUE((*s)->visible);
  EXPECT_EQ(GetControlActionProc(s), AutoTrackAction());
  // 142 was asked for, and the resource allows 0 to 100.
  EXPECT_EQ(GetShortPotardItem(d, 1), 100);  // clamped into the resource's range
  const Rect item = (*s)->bounds;
  EXPECT_EQ(item.top, 50);
  EXPECT_EQ(item.right, 210);

  // Missing resource: nothing made, the item keeps its own control.
  EXPECT_EQ(CreePotard(d, 2, 0, 77), nullptr);
  GetDialogItemAsControl(d, 2, &held);
  EXPECT_NE(held, nullptr);
  EXPECT_FALSE(IsPotard(held));

  // Thousandths from 'POTA' 1000 with the caller's range.
  ControlHandle f = CreePotardItemFloat(d, 3, 1.5f, 0.5f, 2.0f);
  ASSERT_NE(f, nullptr);
  // The bounds passed as 0.5 and 2.0 are stored in thousandths and replace the resource's own 0 to
  // 1000.
  EXPECT_EQ(GetControlMinOfItem(d, 3), 500);
  EXPECT_EQ(GetControlMaxOfItem(d, 3), 2000);
  EXPECT_FLOAT_EQ(GetFloatPotardItem(d, 3), 1.5f);
  SetFloatPotardItem(d, 3, 9.0f);
  // 9.0 would be 9000 and is held at the maximum of 2000.
  EXPECT_EQ(GetControlValue(f), 2000);
  char text[256];
  SetFloatPotardItem(d, 3, 1.25f);
  ASSERT_TRUE(TexteValeurPotard(f, kPotardValeur, text));
  EXPECT_STREQ(text, "1.25");

  // A formatted slider is hidden at first and not a 'POTA' slider for the accessors.
  ControlHandle fm = CreePotardItemFormat(d, 4, 7, nullptr, NombreFormat);
  ASSERT_NE(fm, nullptr);
  EXPECT_FALSE((*fm)->visible);
  ASSERT_TRUE(TexteValeurPotard(fm, kPotardValeur, text));
  EXPECT_STREQ(text, "n7");
  // The control's value is 7, but its own text procedure keeps it out of the 'POTA' accessors, so
  // the answer is 0.
  EXPECT_EQ(GetShortPotard(fm), 0);

  // The generic accessors on whatever control the item holds.
  SetControlMaxOfItem(d, 1, 50);
  SetControlValueOfItem(d, 1, 70);
  // 70 was asked for after the maximum went down to 50.
  EXPECT_EQ(GetControlValue(s), 50);
  SetControlMinOfItem(d, 1, 10);
  SetValeurControleItem(d, 1, 0);
  // Here 0 is raised to the new minimum of 10, so both ends of the range hold.
  EXPECT_EQ(GetControlValue(s), 10);
  SetMaxControleItem(d, 1, 30);
  EXPECT_EQ(GetControl32BitMaximum(s), 30);

  // The range form for callers that pass one.
  CreePotardItemBornes(d, 5, 8, 5, 9);
  GetDialogItemAsControl(d, 5, &held);
  EXPECT_TRUE(IsPotard(held));
  // The caller's 5 to 9 takes the place of the resource's 0 to 100, and the value 8 lies within
  // it.
  EXPECT_EQ(GetControl32BitMinimum(held), 5);
  EXPECT_EQ(GetShortPotardItem(d, 5), 8);

  ControlHandle bar = CreeBarreProgressionItem(d, 6);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ((*bar)->procId, kProgressBarProc);
  EXPECT_TRUE((*bar)->visible);
  SupprimeControleItem(d, 6);
  GetDialogItemAsControl(d, 6, &held);
  EXPECT_EQ(held, nullptr);
  // The item no longer has a control, so a second removal and a change of maximum must both do
  // nothing.
  SupprimeControleItem(d, 6);
  SetMaxControleItem(d, 6, 3);
  DisposeDialog(d);
}

}  // namespace
