/*
 * Points the display layer at an X server that does not exist and expects null, false or default
 * results from the calls that follow the failed open. A second test covers the limits of the root
 * scroll bar.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "toolkit/windows/IxelScreen.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

TEST(NoDisplay, IsReportedOnStandardErrorAndEverythingAnswersQuietly) {
  setenv("DISPLAY", ":1999", 1);  // no server there
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenDisplayWindow(true), 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot open the display \":1999\""), std::string::npos) << said;
  EXPECT_EQ(X11Display(), nullptr);
  EXPECT_EQ(GetDisplayWindowRecord(), nullptr);
  EXPECT_EQ(GetScreenBuffer(), nullptr);
  Rect r{0, 0, 100, 100};
  EXPECT_EQ(CreateDisplayWindow(&r, "x"), 0);
  EXPECT_FALSE(CreateScreenBuffer(100, 100));
  CopyScreenRectToWindow(0, 0, 10, 10);
  RefreshScreenRect(0, 0, 10, 10, true);
  EXPECT_FALSE(X11PumpEvents());
  X11WaitEvent(1);
  EXPECT_FALSE(SaveScreenCapture("/tmp/never-written.png"));
  Rect screen;
  // With no display to ask, the size falls back to 1600 by 1200; outputs the caller does not want
  // may be null.
  QueryScreenSize(&screen, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(screen.right, 1600);
  EXPECT_EQ(screen.bottom, 1200);
}

TEST(RootScrollBar, ValuesAreLimitedToTheRange) {
  // The upper limit is the maximum less the page: 100 - 20 = 80, so 90 becomes 80.
  struct { int32_t value, expect; } cases[] = {{90, 80}, {-5, 0}, {40, 40}};
  for (auto& c : cases) {
    SetRootScrollBarValues(true, 0, 100, c.value, 20);
    int32_t minimum, maximum, value, page;
    GetRootScrollBarValues(true, &minimum, &maximum, &value, &page, nullptr);
    EXPECT_EQ(value, c.expect) << c.value;
    EXPECT_EQ(page, 20);
  }
}

}  // namespace
