// Window and control calls: placement within the usable screen, titles, control sizes and
// the position order of controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DrawingPort.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

// A fixed usable area, 560 high and 800 wide, that starts at 40 as if below a menu bar. The
// expected positions thus do not depend on the real screen.
void Usable(WindowPtr, Rect* out) { *out = Rect{40, 0, 600, 800}; }

// Runs each test with a visible window and the fixed screen area. The area procedure is a global
// setting, so TearDown removes it after the window is gone.
class AppWindowCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    SetUsableScreenProc(Usable);
    const Rect bounds{100, 100, 200, 300};
    window = NewWindow(nullptr, &bounds, "t", true, 0, kInFront, false, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    DisposeWindow(window);
    SetUsableScreenProc(nullptr);
  }
  testsupport::CurrentDrawingPort port;
  WindowPtr window = nullptr;
};

}  // namespace

TEST_F(AppWindowCalls, StructureRectanglesStayInTheUsableScreen) {
  Rect widths;
  GetWindowStructureWidths(window, &widths);
  // The rule moves the window but never resizes it. Asked for 550 to 650 above a bottom of 600, it
  // goes up by 50 to 500. One 700 high cannot fit into 560, so its top is held at 40 and the
  // bottom runs over.
  struct Case {
    const char* what;
    Rect asked;
    int16_t top;  // of the structure afterwards
  } cases[] = {
      {"inside", {100, 50, 200, 250}, 100},
      {"past the bottom: moved up", {550, 50, 650, 250}, 500},
      {"under the menu bar: moved down", {10, 50, 110, 250}, 40},
      {"taller than the screen: top kept on screen", {0, 50, 700, 250}, 40},
  };
  for (const Case& c : cases) {
    // The same window is reused, so each case also starts from where the previous one left it.
    SetWindowStructureBoundsOnScreen(window, &c.asked, false);
    Rect s;
    GetWindowStructureBounds(window, &s);
    EXPECT_EQ(s.top, c.top) << c.what;
    EXPECT_EQ(s.left, 50) << c.what;
    EXPECT_EQ(s.right - s.left, 200) << c.what;
    EXPECT_EQ(s.bottom - s.top, c.asked.bottom - c.asked.top) << c.what;
  }
  // Content placement goes through the same rule; SizeWindow keeps the content's corner.
  const Rect content{300, 300, 350, 420};
  // This rectangle already fits, so it must come back exactly as asked.
  SetWindowContentBoundsOnScreen(window, &content, false);
  Rect c;
  GetWindowContentBounds(window, &c);
  EXPECT_TRUE(c.top == 300 && c.left == 300 && c.bottom == 350 && c.right == 420);
  // Width comes first, then height: from the corner (300, 300), 60 and 30 give right 360 and
  // bottom 330.
  SizeWindow(window, 60, 30, true);
  GetWindowContentBounds(window, &c);
  EXPECT_TRUE(c.top == 300 && c.left == 300 && c.bottom == 330 && c.right == 360);
  Rect same;
  // The temporary rectangle lives until the end of this call, which is long enough for the pointer
  // to it. With the structure at 0, the content's top is just the width of the upper frame.
  GetWindowContentFromStructure(window, &(const Rect&)Rect{0, 0, 100, 100}, &same);
  EXPECT_EQ(same.top, widths.top);
}

TEST_F(AppWindowCalls, TitlesAreUTF8) {
  SetWTitle(window, "\xC3\xA9t\xC3\xA9");
  char out[256];
  GetWTitle(window, out);
  EXPECT_STREQ(out, "\xC3\xA9t\xC3\xA9");
  CFStringRef copy = nullptr;
  ASSERT_EQ(CopyWindowTitleCFString(window, &copy), noErr);
  // Overwrites the title, so the accented one read below can only come from the copied string.
  SetWTitle(window, "x");
  SetWTitleCFString(window, copy);
  CFRelease(copy);
  GetWTitle(window, out);
  EXPECT_STREQ(out, "\xC3\xA9t\xC3\xA9");
  const std::string longTitle(300, 'a');
  SetWTitle(window, longTitle.c_str());
  GetWTitle(window, out);
  // The title is cut to 255 bytes, which with the terminator exactly fills the 256-byte buffer.
  EXPECT_EQ(std::string(out).size(), 255u);
}

TEST_F(AppWindowCalls, MissingDITLIsReported) {
  testing::internal::CaptureStdout();
  ClearErrorBoxCapture();
  // A missing resource counts as no items and also leaves one report. The capture is emptied
  // before and after, so that neither this test nor a later one counts a foreign report.
  EXPECT_EQ(CountDITL(31999), 0);
  char report[64];
  EXPECT_EQ(GetErrorBoxCapture(report, sizeof report), 1);
  EXPECT_STREQ(report, "DITL 31999 non trouve\n");
  testing::internal::GetCapturedStdout();
  ClearErrorBoxCapture();
}

TEST_F(AppWindowCalls, ControlSizesAndStaticTexts) {
  const Rect r{10, 10, 30, 100};
  ControlHandle button = NewControl(window, &r, "OK", true, 0, 0, 1, kThemePushButtonProc, 0);
  // The size also selects the font: 1 gives -2, 3 gives -5 and 0 gives -1. Code that sets a font
  // of its own therefore has to do so after this call.
  ASSERT_TRUE(SetControlSizeAndFont(button, 1));
  int16_t size = -1;
  int32_t got = 0;
  ASSERT_EQ(GetControlData(button, 0, FourCC("size"), sizeof size, &size, &got), noErr);
  EXPECT_EQ(size, 1);
  EXPECT_EQ((*button)->ctlFont, -2);
  SetControlSizeAndFont(button, 3);
  EXPECT_EQ((*button)->ctlFont, -5);
  SetControlSizeAndFont(button, 0);
  EXPECT_EQ((*button)->ctlFont, -1);
  EXPECT_FALSE(SetControlSizeAndFont(nullptr, 1));

  ControlHandle text = NewStaticTextControl(window, &r, "Hello", 3, 14, 1, 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ((*text)->procId, kStaticTextProc);
  EXPECT_TRUE((*text)->visible);
  char buffer[16] = {};
  ASSERT_EQ(GetControlData(text, 0, FourCC("text"), sizeof buffer, buffer, &got), noErr);
  // The string is built from the returned length, not from a terminator.
  EXPECT_EQ(std::string(buffer, got), "Hello");
  EXPECT_EQ((*text)->ctlSize, 14);
  EXPECT_EQ((*text)->justification, 1);
}

// Controls are grouped by top / 8 in whole numbers, then by their left edge. The walk goes from
// the lowest row up and from right to left within a row, so d (left 90) comes before a (left 10).
TEST_F(AppWindowCalls, PositionOrderGoesByEightPixelRows) {
  auto make = [&](int16_t top, int16_t left) {
    const Rect r{top, left, static_cast<int16_t>(top + 10), static_cast<int16_t>(left + 10)};
    return NewControl(window, &r, "", true, 0, 0, 1, kThemePushButtonProc, 0);
  };
  ControlHandle a = make(6, 10);   // row 0
  ControlHandle b = make(9, 50);   // row 1: three pixels lower, another row
  ControlHandle c = make(20, 20);  // row 2
  ControlHandle d = make(7, 90);   // row 0, right of a
  std::vector<ControlHandle> order;
  // Null asks for the first control, and a null answer ends the walk.
  for (ControlHandle x = GetNextControlByPosition(window, nullptr); x; x = GetNextControlByPosition(window, x))
    order.push_back(x);
  EXPECT_EQ(order, (std::vector<ControlHandle>{c, b, d, a}));
  EXPECT_EQ(GetNextControlByPosition(nullptr, nullptr), nullptr);
  // Without a window nothing is found, and the output is cleared. This overwrites a, so it has to
  // come after the comparison of the order.
  EXPECT_EQ(FindControl(Point{0, 0}, nullptr, &a), 0);
  EXPECT_EQ(a, nullptr);
}
