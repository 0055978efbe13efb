/*
 * Attaches toolkit windows by key to a host-owned platform window and checks lookup, resizing and
 * placeholder text. The fixture installs two global hooks: one reports the area in gArea as the
 * host's, the other counts resize notices in gResized. A test changes gArea, calls for a resize
 * and then reads the window's port, origin and bounds.
 */
#include <gtest/gtest.h>

#include "support/DrawingPort.h"
#include "toolkit/core/ToolkitGlobals.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/windows/IxelEmbedded.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

Rect gArea{0, 0, 0, 0};
int gResized = 0;

Boolean HostArea(void*, Rect* out) {
  *out = gArea;
  return true;
}

void CountResize(int32_t) { ++gResized; }

class Embedded : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    SetEmbeddedHostAreaProc(HostArea);
    SetEmbeddedResizeCallback(CountResize);
    gResized = 0;
  }
  void TearDown() override {
    // Windows are detached while the hooks are still installed. The hooks are global and must then
    // go, so that later tests do not call into this one.
    DetachAllEmbeddedWindows();
    SetEmbeddedHostAreaProc(nullptr);
    SetEmbeddedResizeCallback(nullptr);
  }
  // Only its address matters here, as the identity of the platform window.
  int host = 0;
};

}  // namespace

TEST_F(Embedded, AttachingAKeyTwiceKeepsOneWindow) {
  EXPECT_FALSE(IsEmbeddedMode());
  ASSERT_EQ(AttachEmbeddedWindow(7, &host), 0);
  IxelWindowRecord* w = GetEmbeddedWindow(7);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->procID, 2);
  EXPECT_TRUE(w->visible);
  ASSERT_EQ(AttachEmbeddedWindow(7, &host), 0);
  EXPECT_EQ(GetEmbeddedWindow(7), w);
  EXPECT_EQ(GetEmbeddedKeyOfWindow(w), 7);
  EXPECT_EQ(GetEmbeddedKeyOfPlatformWindow(&host), 7);
  int data = 0;
  SetEmbeddedUserData(7, &data);
  EXPECT_EQ(GetEmbeddedUserData(7), &data);
  DetachEmbeddedWindow(7);
  EXPECT_EQ(FindEmbeddedWindow(7), nullptr);
  // Unknown keys give nothing.
  Rect r{1, 1, 1, 1};
  // The outputs start out nonzero, so the checks show that an unknown key clears them and does not
  // merely leave them alone.
  GetEmbeddedBounds(9, &r);
  EXPECT_TRUE(r.bottom == 0 && r.right == 0);
  int16_t h = 5, v = 5;
  GetEmbeddedOrigin(9, &h, &v);
  EXPECT_TRUE(h == 0 && v == 0);
  EXPECT_EQ(FindEmbeddedAtPoint(0, 0), 0);
}

TEST_F(Embedded, ResizeFollowsTheHostArea) {
  ASSERT_EQ(AttachEmbeddedWindow(3, &host), 0);
  gArea = Rect{20, 30, 60, 130};  // 100 x 40
  ResizeEmbeddedWindow(3, false);
  IxelWindowRecord* w = GetEmbeddedWindow(3);
  EXPECT_EQ(w->port.portRect.right, 100);
  EXPECT_EQ(w->port.portRect.bottom, 40);
  EXPECT_EQ(gResized, 1);
  // Takes h, then v, in host coordinates: (31, 21) is one pixel inside the corner at (30, 20). The
  // bounds read below start at 0 instead, since they belong to the window itself.
  EXPECT_EQ(FindEmbeddedAtPoint(31, 21), 3);
  Rect b;
  GetEmbeddedBounds(3, &b);
  EXPECT_TRUE(b.top == 0 && b.left == 0 && b.bottom == 40 && b.right == 100);

  // Same size without force: only the origin moves.
  gArea = Rect{25, 35, 65, 135};
  ResizeEmbeddedWindow(3, false);
  int16_t h = 0, v = 0;
  GetEmbeddedOrigin(3, &h, &v);
  EXPECT_EQ(h, 35);
  EXPECT_EQ(v, 25);
  EXPECT_EQ(gResized, 1);
  // With force, the resize notice is sent even though the size has not changed.
  ResizeEmbeddedWindow(3, true);
  EXPECT_EQ(gResized, 2);
}

TEST_F(Embedded, PlaceholderTextFitsItsArea) {
  testsupport::CurrentDrawingPort port;  // text is measured in the current port
  EXPECT_LE(EmbeddedPlaceholderTextSize(100, 40), 40);
  EXPECT_GE(EmbeddedPlaceholderTextSize(100, 40), 10);
  // The size is capped at 100 for a huge area. In one only 8 high it drops to 8, below the 10
  // reached above, so fitting the height comes first.
  EXPECT_EQ(EmbeddedPlaceholderTextSize(30000, 500), 100);
  EXPECT_EQ(EmbeddedPlaceholderTextSize(10, 8), 8);
  SetEmbeddedClickPending(true);
  EXPECT_EQ(ResetToolkitGlobals(), 0);
  EXPECT_FALSE(IsEmbeddedClickPending());
}
