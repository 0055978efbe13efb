// Cursors on the test X server: repeated cursors skipped, the two-colour path without
// XRender, edge shapes restored, hidden cursors re-applied only by the outermost show.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "../../../cursors/CursorFixtures.h"
#include "support/Display.h"
#include "support/TempFolder.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/render/IxelAlpha.h"
#include "support/DisplayWindow.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelPlatformCursor.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/IxelXCursors.h"
#include "toolkit/x11/IxelXCursorsInternal.h"

namespace {

// Drives the cursor calls against one display window and judges them by three readings: how many
// times a cursor was defined on the X server, which shape is current, and the size and hot spot of
// the last cursor image. The window is opened once and shared by the tests, so the cursor and the
// count carry over from one to the next. Each test therefore sets a cursor of its own first or
// compares counts by difference.
class XCursors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    testsupport::OpenTestDisplayWindow("Tessaro cursors");
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    ASSERT_NE(X11DisplayWindow(), 0u);
  }
  // A failed ASSERT leaves a test before its own reset, so the flag is cleared here as well;
  // otherwise later tests would run without XRender.
  void TearDown() override { SetXRenderUnavailableForTest(false); }
};

TEST_F(XCursors, SameCursorTwiceMakesOneXCall) {
  SetCursorById(4);
  int32_t before = XCursorDefineCount();
  SetCursorById(7);
  SetCursorById(7);
  EXPECT_EQ(XCursorDefineCount(), before + 1);
  SetPlatformCursor(GetCursorDescription());  // an unchanged description: nothing
  EXPECT_EQ(XCursorDefineCount(), before + 1);
  SetCursorById(4);
  EXPECT_EQ(XCursorDefineCount(), before + 2);
}

TEST_F(XCursors, EdgeShapeIsUndoneByTheSameDescription) {
  SetCursorById(4);
  int16_t xterm = XCursorCurrentShape();
  // The edge shape leaves the stored description alone, so setting that description again has to
  // reach the server although it has not changed.
  ShowFrameEdgeCursor(1);
  EXPECT_NE(XCursorCurrentShape(), xterm);
  SetPlatformCursor(GetCursorDescription());
  EXPECT_EQ(XCursorCurrentShape(), xterm);
}

TEST_F(XCursors, OnlyTheOutermostShowReappliesTheCursor) {
  SetCursorById(4);
  // With the edge shape showing, putting cursor 4 back is a real change that the count can
  // register.
  ShowFrameEdgeCursor(2);
  int32_t before = XCursorDefineCount();
  HideCursor();
  HideCursor();
  ShowCursor();
  // Two hides and one show leave the cursor hidden one level deep, and none of the three defines a
  // cursor.
  EXPECT_EQ(XCursorDefineCount(), before);
  ShowCursor();
  EXPECT_EQ(XCursorDefineCount(), before + 1);
}

TEST_F(XCursors, ColourCursorWithoutXRenderIsATwoColourCursor) {
  SetXRenderUnavailableForTest(true);
  std::vector<uint8_t> bytes = cursortest::CrsrFixture();
  ColorCursorHandle cursor = ColorCursorFromData(bytes.data(), bytes.size(), 0x4242);
  ASSERT_NE(cursor, nullptr);
  int32_t before = XCursorDefineCount();
  SetColorCursor(cursor);
  EXPECT_EQ(XCursorDefineCount(), before + 1);
  EXPECT_EQ(XCursorCurrentShape(), -1);
  SetColorCursor(cursor);  // the same identity: skipped
  EXPECT_EQ(XCursorDefineCount(), before + 1);

  PortRecord* port = NewOffscreenPort(16, 16, 32, 1);
  EnableAlphaChannel(port);
  UpdateGWorld(port);
  EXPECT_FALSE(SetPortCursor(port, 0, 0));  // port cursors need XRender
  SetXRenderUnavailableForTest(false);
  if (LoadXRender()) {
    EXPECT_TRUE(SetPortCursor(port, 3, 3));
    // The two calls are the colour cursor's and this one, so the refused port cursor above added
    // none.
    EXPECT_EQ(XCursorDefineCount(), before + 2);
  }
  DisposePort(port);
  DisposeColorCursor(cursor);
  SetCursorById(0);
}

TEST_F(XCursors, CursorsAtDisplayScale200AreTwiceTheirSize) {
  struct Last {
    int32_t w, h, x, y;
  };
  auto last = [] {
    Last l{};
    XCursorLastImage(&l.w, &l.h, &l.x, &l.y);
    return l;
  };
  SetDisplayScalePercent(200);
  PortRecord* port = NewOffscreenPort(16, 16, 32, 1);
  EnableAlphaChannel(port);
  UpdateGWorld(port);
  // Point holds v before h: v 2 and h 3 double to y 4 and x 6 at 200 percent.
  Point hot{2, 3};
  SetCursorFromPort(port, &hot);
  // Copied now, because the colour cursor set next replaces the last image.
  Last image = last();
  std::vector<uint8_t> bytes = cursortest::CrsrFixture();
  ColorCursorHandle cursor = ColorCursorFromData(bytes.data(), bytes.size(), 0x5151);
  SetColorCursor(cursor);
  Last color = last();
  SetDisplayScalePercent(0);
  SetColorCursor(cursor);  // the same identity: not rebuilt at the new scale
  EXPECT_EQ(last().w, 32);
  DisposeColorCursor(cursor);
  DisposePort(port);
  SetCursorById(0);

  if (LoadXRender()) {
    EXPECT_EQ(image.w, 32);
    EXPECT_EQ(image.h, 32);
    EXPECT_EQ(image.x, 6);
    EXPECT_EQ(image.y, 4);
  }
  // Checked even without XRender, since the two-colour cursor is scaled too.
  EXPECT_EQ(color.w, 32);
  EXPECT_EQ(color.x, 10);  // hot spot (v 3, h 5) x 32 / 16
  EXPECT_EQ(color.y, 6);
}

}  // namespace
