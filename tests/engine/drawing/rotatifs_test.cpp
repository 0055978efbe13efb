// Rotary knobs: 'ROTA' resources, geometry, the angle mapping with its dead zone,
// tracking across the bottom, switches and drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/Rotatifs.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/DialogFixture.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Works on a control in a hidden window. SetSuiviSouris supplies the mouse positions, so
// SuitRotatif can run a whole drag without a user, and TearDown withdraws them so that no path
// reaches the next test.
class Rotatifs : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 300, 400};
    window = NewWindow(nullptr, &bounds, nullptr, false, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    DisposeWindow(window);
    SetSuiviSouris(nullptr, 0);
  }
  // A 40 x 40 knob: centre (40, 40) of the knob rect (20, 20, 60, 60).
  ControlHandle Make(int32_t minimum, int32_t maximum, bool hasSwitch = false) {
    // Top, left, bottom, right: 64 high and 40 wide. The knob gets 64 - 24 = 40 points, and the 24
    // left below it take the labels and the title.
    const Rect r{20, 20, 84, 60};
    // The first minimum is the starting value, the second the lower end of the range.
    return NouveauRotatif(window, &r, minimum, "", minimum, maximum, hasSwitch, false, nullptr, nullptr);
  }
  // The path needs at least one point, because its first one is also the click that starts the
  // drag. Only the value at the end of the path is returned.
  int32_t Turn(ControlHandle c, std::vector<Point> path) {
    SetSuiviSouris(path.data(), static_cast<int32_t>(path.size()));
    SuitRotatif(c, path.front(), nullptr);
    return GetControlValue(c);
  }
  testsupport::CurrentDrawingPort port;
  WindowPtr window = nullptr;
};

// A Point is v, then h. From the centre (40, 40), kBelowRight and kBelowLeft are 45 degrees below
// the horizontal, at the two ends of the knob's travel; the next two points lie 2 to either side
// of straight down.
constexpr Point kLeft{40, 10}, kUp{10, 40}, kRight{40, 70}, kBelowRight{70, 70}, kBelowLeft{70, 10};
constexpr Point kBottomRight{70, 42}, kBottomLeft{70, 38};

TEST(RotaResource, FieldsAndTruncation) {
  // Lengths come before the characters and numbers are big-endian: 0xFF 0xF6 is -10 and 0x00 0x0A
  // is 10. 0xAA and 0xBB are filler that must not show up in any field.
  const std::vector<uint8_t> bytes = {3, 'V', 'o', 'l', 0xAA, 0xBB, 0xFF, 0xF6, 0x00, 0x0A, 0xA0, 1, '-', 1, '+'};
  RotatifRessource r;
  ASSERT_TRUE(LitRessourceRotatif(bytes.data(), static_cast<int64_t>(bytes.size()), &r));
  EXPECT_EQ(r.title, "Vol");
  EXPECT_EQ(r.minimum, -10);
  EXPECT_EQ(r.maximum, 10);
  EXPECT_EQ(r.flags, 0xA0);
  EXPECT_EQ(r.minLabel, "-");
  EXPECT_EQ(r.maxLabel, "+");
  // Every shorter length has to be refused, from 0 up to 14 of the 15 bytes, where only the last
  // label's character is missing.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(LitRessourceRotatif(bytes.data(), static_cast<int64_t>(n), &r)) << n;
}

TEST(RotaGeometry, KnobSizeFollowsTheBounds) {
  // The knob is centred across the bounds: 30 wide in 60 leaves (60 - 30) / 2 = 15 on the left,
  // and 36 in 100 leaves 32.
  const struct {
    Rect bounds;
    Rect knob;
  } kCases[] = {
      {{0, 0, 50, 60}, {0, 15, 30, 45}},   // standard 30
      {{0, 0, 80, 60}, {0, 10, 40, 50}},   // tall: 40 at most
      {{0, 0, 50, 20}, {0, 0, 20, 20}},    // narrow: the width
      {{0, 0, 60, 100}, {0, 32, 36, 68}},  // tall and short of room: height - 24
  };
  for (const auto& c : kCases) {
    Rect knob, box, labels, title;
    CalculeZonesRotatif(&c.bounds, true, &knob, &box, &labels, &title);
    EXPECT_EQ(knob.left, c.knob.left);
    EXPECT_EQ(knob.top, c.knob.top);
    EXPECT_EQ(knob.right, c.knob.right);
    EXPECT_EQ(knob.bottom, c.knob.bottom);
    EXPECT_EQ(labels.top, knob.bottom);
    EXPECT_EQ(labels.bottom, knob.bottom + 12);
    // The title starts 2 points above the bottom of the labels, so the two strips overlap
    // slightly.
    EXPECT_EQ(title.top, labels.bottom - 2);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.right, 11);
  }
  Rect box;
  const Rect b{0, 0, 50, 60};
  // A zone the caller doesn't need can be passed as null. Without a switch the box comes back
  // empty, so no click can fall in it.
  CalculeZonesRotatif(&b, false, nullptr, &box, nullptr, nullptr);
  EXPECT_TRUE(EmptyRect(&box));
}

TEST_F(Rotatifs, PositionsAroundTheKnob) {
  const Rect knob{20, 20, 60, 60};
  // Positions run from 0 to 10000 over the 270 degrees left by the 90 degree gap at the bottom.
  // Left is 45 degrees into that travel, about a sixth. The control value is cut, not rounded:
  // 4998 over a range of 100 is 49.98, which gives 49.
  const struct {
    Point p;
    int32_t position;
    int16_t quadrant;
    int32_t value;  // range 0..100; straight right rounds up to quadrant 3 in single precision
  } kCases[] = {{kLeft, 1663, 0, 16}, {kUp, 4998, 1, 49}, {kRight, 8333, 3, 83}, {kBelowRight, 10000, 3, 100}};
  for (const auto& c : kCases) {
    // -1 is not a quadrant, so a call that left q unwritten would fail the check below.
    int16_t q = -1;
    EXPECT_EQ(AngleSourisRotatif(&knob, c.p, 90, &q), c.position) << c.p.h << "," << c.p.v;
    EXPECT_EQ(q, c.quadrant);
    ControlHandle k = Make(0, 100);
    EXPECT_EQ(Turn(k, {c.p}), c.value);
    DisposeControl(k);
  }
  ControlHandle ten = Make(0, 10);
  EXPECT_EQ(Turn(ten, {kBelowRight}), 10);
}

TEST_F(Rotatifs, CrossingTheBottomKeepsTheEnd) {
  ControlHandle k = Make(0, 100);
  // From the right side across the bottom: the maximum stays until quadrant 2 or 3.
  EXPECT_EQ(Turn(k, {kRight, kBelowRight, kBottomLeft, kBelowLeft, kLeft}), 100);
  // Once held at 100, the knob follows the mouse again when it is back on the right side, hence 83
  // at the end.
  EXPECT_EQ(Turn(k, {kRight, kBelowRight, kBelowLeft, kRight}), 83);
  // From the left side across the bottom: the minimum stays until quadrant 0 or 1.
  EXPECT_EQ(Turn(k, {kLeft, kBelowLeft, kBottomRight, kBelowRight, kRight}), 0);
  // The jump to the lower right leaves the value at 0; the top is quadrant 1, which releases it,
  // and 49 follows.
  EXPECT_EQ(Turn(k, {kLeft, kBelowRight, kUp}), 49);
}

int gRotatifActions = 0;
// Only calls with part 0 are counted, so other part codes would go unnoticed here. The counter is
// global because the action is a plain function, so a test must reset it before use.
void Count(ControlHandle, int16_t part) { gRotatifActions += part == 0; }

TEST_F(Rotatifs, SwitchesTurnOnAndOff) {
  ControlHandle plain = Make(0, 100);
  EXPECT_TRUE(IsRotatif(plain));
  EXPECT_TRUE(GetActiviteRotatifControle(plain));
  SetActiviteRotatifControle(plain, false);  // no switch: always active
  EXPECT_TRUE(GetActiviteRotatifControle(plain));
  ControlHandle k = Make(0, 100, true);
  EXPECT_TRUE(GetActiviteRotatifControle(k));
  SetActionRotatif(k, Count);
  gRotatifActions = 0;
  ShowControl(k);
  // The box spans 3 to 11 points from the left edge, here 23 to 31, so h = 26 is inside. The point
  // is also within the knob's square, so the switch has to take the click before the knob does.
  const Point inBox{26, 26};
  SuitRotatif(k, inBox, nullptr);
  EXPECT_FALSE(GetActiviteRotatifControle(k));
  // An off knob still turns.
  EXPECT_EQ(Turn(k, {kUp}), 49);
  EXPECT_EQ(gRotatifActions, 1);
  SuitRotatif(k, inBox, nullptr);
  EXPECT_TRUE(GetActiviteRotatifControle(k));
  EXPECT_FALSE(IsRotatif(nullptr));
}

TEST_F(Rotatifs, EmptyRangesDraw) {
  // Equal ends leave no span to divide by when a value becomes an angle, so both drawing and
  // turning must cope with it and stay at 7.
  ControlHandle k = Make(7, 7);
  ShowControl(k);
  Draw1Control(k);
  EXPECT_EQ(GetControlValue(k), 7);
  EXPECT_EQ(Turn(k, {kRight}), 7);
  LibereImagesRotatifs();
}

TEST_F(Rotatifs, DialogItemsBecomeKnobs) {
  testsupport::TempFolder folder;
  const std::string path = folder.Sub("Rotatifs.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), 0);
  const int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  // "Gain", two ignored bytes, 0..10, a switch and labels "lo" and "hi".
  const uint8_t rota[] = {4, 'G', 'a', 'i', 'n', 0, 0, 0, 0, 0, 10, 0xA0, 2, 'l', 'o', 2, 'h', 'i'};
  Handle h = IxelNewHandle(sizeof rota, FourCC("ROTA"));
  std::memcpy(*h, rota, sizeof rota);
  // AddResource puts the handle in the current resource file, so this file must be selected first.
  UseResFile(ref);
  AddResource(h, FourCC("ROTA"), 300, "");
  // The text of item 1, "300", is the ID of the resource that describes its knob; the 4 passed to
  // CreeRotatifItem is the starting value.
  DialogPtr d = testsupport::DialogOfItems({{kStaticTextDialogItem, {10, 10, 74, 70}, "300"},
                                            {kStaticTextDialogItem, {80, 10, 100, 70}, ""},
                                            {kStaticTextDialogItem, {110, 10, 130, 70}, ""}});
  ControlHandle k = CreeRotatifItem(d, 1, 4);
  ASSERT_NE(k, nullptr);
  ControlHandle held = nullptr;
  // The knob has become the item's own control, which is how the calls below find it from the
  // dialog and item number alone.
  GetDialogItemAsControl(d, 1, &held);
  EXPECT_EQ(held, k);
  EXPECT_TRUE(IsRotatif(k));
  EXPECT_TRUE((*k)->visible);
  EXPECT_EQ(GetShortRotatif(d, 1), 4);
  // 40 is beyond the maximum of 10 read from the resource, so it is clamped.
  SetShortRotatif(d, 1, 40);
  EXPECT_EQ(GetShortRotatif(d, 1), 10);
  EXPECT_TRUE(GetActiviteRotatif(d, 1));
  SetActiviteRotatif(d, 1, false);
  EXPECT_FALSE(GetActiviteRotatif(d, 1));
  SetBornesRotatifItem(d, 1, -5, 5);
  EXPECT_EQ(GetControl32BitMinimum(k), -5);
  // Only resource 300 was added, so 301 is not found and item 2 keeps its ordinary control.
  EXPECT_EQ(CreeRotatifRessource(d, 2, 0, 301), nullptr);
  // An item without a knob: reported, its own control's value, always active.
  GetDialogItemAsControl(d, 2, &held);
  SetControlValue(held, 0);
  EXPECT_EQ(GetShortRotatif(d, 2), 0);
  EXPECT_TRUE(GetActiviteRotatif(d, 2));
  SetActiviteRotatif(d, 2, false);
  EXPECT_TRUE(GetActiviteRotatif(d, 2));
  DisposeDialog(d);
  CloseResFile(ref);
  LibereImagesRotatifs();
}

}  // namespace

// The shipped knob picture: a drawn knob shows its disc and its red pointer, not only its value.
TEST_F(Rotatifs, TheShippedKnobShowsItsDiscAndPointer) {
  const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
  ASSERT_GT(ref, 0);
  UseResFile(ref);
  // Pictures kept from an earlier test would hide what this file holds, so they are dropped before
  // the first draw.
  LibereImagesRotatifs();
  const Rect r{20, 20, 84, 60};
  ControlHandle k = NouveauRotatif(window, &r, 100, "", 0, 100, false, false, nullptr, nullptr);
  ASSERT_NE(k, nullptr);
  // The pixels are read back from this port, so it must be current when the knob is drawn.
  SetPort(port.get());
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&white);
  EraseRect(&port.get()->portRect);
  DessineRotatif(k, 0);
  int grey = 0, red = 0;
  Rect knob;
  // Same bounds as the control, so the scan covers just the knob's square and leaves out the
  // strips below.
  CalculeZonesRotatif(&r, false, &knob, nullptr, nullptr, nullptr);
  for (int y = knob.top; y < knob.bottom; ++y)
    for (int x = knob.left; x < knob.right; ++x) {
      uint8_t cr, cg, cb, ca;
      GetPortPixel(port.get(), static_cast<int16_t>(x), static_cast<int16_t>(y), &cr, &cg, &cb, &ca);
      // White has three equal channels too; the 0xF0 limit keeps the erased background out of the
      // grey count. Blended pixels at the pointer's edge may count as neither.
      if (cr > 150 && cg < 90 && cb < 90) ++red;
      else if (cr == cg && cg == cb && cr < 0xF0) ++grey;
    }
  EXPECT_GT(grey, 200) << "the disc";
  EXPECT_GT(red, 4) << "the pointer";
  DisposeControl(k);
  CloseResFile(ref);
  LibereImagesRotatifs();
}
