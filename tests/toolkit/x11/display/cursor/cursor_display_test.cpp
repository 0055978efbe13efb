// Cursors on the test X server: repeated cursors skipped, the two-colour path without
// XRender, edge shapes restored, hidden cursors re-applied only by the outermost show.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "../../../cursors/CursorFixtures.h"
#include "support/Display.h"
#include "support/TempFolder.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/x11/IxelDisplayWindow.h"
#include "toolkit/x11/IxelPlatformCursor.h"
#include "toolkit/x11/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/x11/IxelXCursors.h"
#include "toolkit/x11/IxelXCursorsInternal.h"

namespace {

class XCursors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    static testsupport::TempFolder home;
    setenv("HOME", home.path.c_str(), 1);
    InitPrefFilePath();
    OpenDisplayWindow(true);
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    ASSERT_NE(X11DisplayWindow(), 0u);
  }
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
  ShowFrameEdgeCursor(1);
  EXPECT_NE(XCursorCurrentShape(), xterm);
  SetPlatformCursor(GetCursorDescription());
  EXPECT_EQ(XCursorCurrentShape(), xterm);
}

TEST_F(XCursors, OnlyTheOutermostShowReappliesTheCursor) {
  SetCursorById(4);
  ShowFrameEdgeCursor(2);
  int32_t before = XCursorDefineCount();
  HideCursor();
  HideCursor();
  ShowCursor();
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
    EXPECT_EQ(XCursorDefineCount(), before + 2);
  }
  DisposePort(port);
  DisposeColorCursor(cursor);
  SetCursorById(0);
}

}  // namespace
