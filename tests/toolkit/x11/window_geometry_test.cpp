/*
 * Tests window geometry from update rectangles up to whole windows. The first tests call the slot
 * merging, root surface and transition functions directly; the Geometry fixture then creates real
 * windows, moves them with SetWindowBounds and reads the results from the window record and its
 * port. The toolkit preferences and the window list outlive a single test, so the tests that use
 * them remove what they added.
 */
#include <gtest/gtest.h>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/prefs/IxelPrefCollection.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelPlatformStubs.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

bool SameRect(const Rect& a, const Rect& b) { return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right; }

// An empty rectangle marks a free slot, so this is the number of slots in use.
int Used(const Rect* slots) {
  int n = 0;
  for (int i = 0; i < kUpdateRectSlots; ++i) n += !EmptyRect(&slots[i]);
  return n;
}

TEST(UpdateSlots, MergeByLeastWaste) {
  Rect slots[kUpdateRectSlots] = {};
  Rect a{0, 0, 10, 10}, b{0, 10, 10, 20};
  // The union is 10 by 20, exactly the two areas of 100, so nothing is wasted and both fit one
  // slot.
  EXPECT_EQ(UnionWaste(&a, &b), 0);
  MergeRectIntoSlots(slots, kUpdateRectSlots, &a);
  MergeRectIntoSlots(slots, kUpdateRectSlots, &b);
  EXPECT_EQ(Used(slots), 1);
  EXPECT_TRUE(SameRect(slots[0], Rect{0, 0, 10, 20}));

  // Far apart: a slot each, until the five are full; the next goes where it wastes least.
  const Rect far[] = {{100, 100, 110, 110}, {200, 200, 210, 210}, {300, 300, 310, 310}, {400, 400, 410, 410}};
  for (const Rect& r : far) MergeRectIntoSlots(slots, kUpdateRectSlots, &r);
  EXPECT_EQ(Used(slots), 5);
  // The union with the fifth slot is 20 by 30: 600, of which the two rectangles cover 200. Joining
  // it to a more distant slot would waste far more.
  Rect sixth{390, 420, 400, 430};  // near the fifth slot
  MergeRectIntoSlots(slots, kUpdateRectSlots, &sixth);
  EXPECT_EQ(Used(slots), 5);
  EXPECT_TRUE(SameRect(slots[4], Rect{390, 400, 410, 430}));
  EXPECT_TRUE(SameRect(slots[1], far[0]));
}

TEST(RootSurface, EachSideIsAtLeast64) {
  // Read before the resize, to compare with afterwards.
  Rect screen;
  GetScreenRect(&screen);
  ResizeRootSurface(30, 20);
  Rect root;
  GetRootBounds(&root);
  EXPECT_TRUE(SameRect(root, Rect{0, 0, 64, 64}));
  GetScreenRect(&root);
  EXPECT_TRUE(SameRect(root, screen));  // no display window: the screen is left as it was
}

TEST(Transitions, DurationFollowsSpeedAndPreference) {
  Collection prefs = GetToolkitPrefCollection();
  RemoveCollectionItem(prefs, FourCC("tval"), 2);
  // At speed 10 the duration is 30 ticks without a preference or with 100, four times that with 50
  // and sixteen times with 0. Speed 0 has a duration of its own, and a very high speed still takes
  // one tick.
  struct {
    int16_t speed;
    int16_t tval;  // -1: no preference
    int32_t ticks;
  } cases[] = {{10, -1, 30}, {0, -1, 45}, {300, -1, 1}, {10, 50, 120}, {10, 100, 30}, {10, 0, 480}};
  for (auto c : cases) {
    if (c.tval < 0) RemoveCollectionItem(prefs, FourCC("tval"), 2);
    else AddCollectionItem(prefs, FourCC("tval"), 2, 2, &c.tval);
    EXPECT_EQ(TransitionTicks(c.speed), c.ticks) << c.speed << " " << c.tval;
  }
  RemoveCollectionItem(prefs, FourCC("tval"), 2);
}

class Geometry : public ::testing::Test {
 protected:
  void SetUp() override { IxelInitGraphics(nullptr, 0); }
  // Disposing the head must unlink it from the list, or this loop would not end.
  void TearDown() override {
    while (GetWindowListHead() != nullptr) DisposeWindow(GetWindowListHead());
  }
  static WindowPtr Make(int16_t procID, Rect bounds) {
    return NewWindow(nullptr, &bounds, "w", true, procID, kInFront, false, nullptr);
  }
};

TEST_F(Geometry, BoundsMoveAndResizeTheWindow) {
  WindowPtr w = Make(0, Rect{100, 100, 200, 250});
  ASSERT_NE(w, nullptr);
  // Clears marks left by creating the window, so those found later come from SetWindowBounds.
  std::memset(w->updateRects, 0, sizeof w->updateRects);
  Rect same{100, 100, 200, 250};
  SetWindowBounds(w, nullptr, &same, false, false, false, false);
  EXPECT_EQ(Used(w->updateRects), 0);

  Rect moved{120, 130, 260, 330};
  SetWindowBounds(w, nullptr, &moved, false, false, false, false);
  EXPECT_EQ(w->port.globalOrigin.v, 120);
  EXPECT_EQ(w->port.globalOrigin.h, 130);
  // portRect is in local coordinates: 330 - 130 = 200 wide and 260 - 120 = 140 high.
  EXPECT_EQ(w->port.portRect.right, 200);
  EXPECT_EQ(w->port.portRect.bottom, 140);
  // The insets run top, left, bottom, right; the logical width adds the left and right ones to the
  // content.
  EXPECT_EQ(GetPortLogicalWidth(&w->port), 200 + w->port.frameInsets[1] + w->port.frameInsets[3]);
  // The old and new frames are marked for the screen.
  ASSERT_GE(Used(w->updateRects), 1);
  // The two frames may share a slot or take several, so the union of the used slots is compared:
  // its top left must reach the old frame, its bottom right the new one.
  Rect marked = w->updateRects[0];
  for (const Rect& r : w->updateRects)
    if (!EmptyRect(&r)) UnionRect(&marked, &r, &marked);
  EXPECT_LE(marked.top, 100 - w->port.frameInsets[0]);
  EXPECT_LE(marked.left, 100 - w->port.frameInsets[1]);
  EXPECT_GE(marked.right, 330 + w->port.frameInsets[3]);
  EXPECT_GE(marked.bottom, 260 + w->port.frameInsets[2]);
  Rect structure = (*w->structureRegion)->rgnBBox;
  EXPECT_EQ(structure.left, 130 - w->port.frameInsets[1]);

}

TEST_F(Geometry, DrawersFollowTheirParent) {
  const Rect kDrawerBounds{0, 0, 50, 80};
  WindowPtr parent = Make(0, Rect{100, 200, 300, 400});
  struct {
    uint8_t right;
  } sides[] = {{1}, {0}};
  for (auto side : sides) {
    WindowPtr drawer = NewWindow(nullptr, &kDrawerBounds, "", false, 20, kInFront, false, nullptr);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->windowClass, kDrawerClass);
    SetDrawerParent(drawer, parent);
    // One byte selects the side: 1 for right, 0 for left.
    AddCollectionItem(drawer->properties, FourCC("drwr"), FourCC("isrt"), 1, &side.right);
    OpenDrawer(drawer);
    EXPECT_TRUE(drawer->visible);
    // Though created in front, the drawer must end up directly behind its parent.
    EXPECT_EQ(parent->nextWindow, drawer);
    Rect moved{120, 250, 320, 450};
    SetWindowBounds(parent, nullptr, &moved, false, false, false, true);
    EXPECT_EQ(drawer->port.globalOrigin.v, 120);
    // The height follows the parent, 320 - 120 = 200, replacing the drawer's own 50.
    EXPECT_EQ(drawer->port.portRect.bottom, 200);
    EXPECT_EQ(drawer->port.portRect.right, 80);  // the width is kept
    if (side.right) {
      // Both frames lie between the two contents: the parent's right inset, then the drawer's
      // left.
      EXPECT_EQ(drawer->port.globalOrigin.h, 450 + parent->port.frameInsets[3] + drawer->port.frameInsets[1]);
    } else {
      const int16_t drawerRight = static_cast<int16_t>(drawer->port.globalOrigin.h + 80 + drawer->port.frameInsets[3]);
      EXPECT_EQ(drawerRight, 250 - parent->port.frameInsets[1]);  // flush with the parent's frame
    }
    CloseDrawer(drawer);
    EXPECT_FALSE(drawer->visible);
    DisposeWindow(drawer);
    Rect back{100, 200, 300, 400};
    // Puts the parent back so the other side starts from the same position.
    SetWindowBounds(parent, nullptr, &back, false, false, false, true);
  }
}

TEST(PlatformStubs, DesktopRegionAndObscuredPointer) {
  RgnHandle desktop = GetDesktopRegion();
  ASSERT_NE(desktop, nullptr);
  Rect screen;
  GetScreenRect(&screen);
  // Without a known screen size the desktop region is empty.
  if (IsScreenRectKnown()) EXPECT_TRUE(SameRect((*desktop)->rgnBBox, screen));
  else EXPECT_TRUE(RgnIsEmpty(desktop));

  UpdatePlatformInputState(0, Point{10, 10}, 0);
  ObscureCursor();
  // Hiding twice does not nest: a single move below shows the cursor again.
  ObscureCursor();
  EXPECT_TRUE(IsCursorObscured());
  Point p;
  GetGlobalMouse(&p);
  // Reading an unchanged position leaves the cursor hidden; one pixel of movement is enough to end
  // that.
  EXPECT_TRUE(IsCursorObscured());
  UpdatePlatformInputState(0, Point{10, 11}, 0);
  GetGlobalMouse(&p);
  EXPECT_FALSE(IsCursorObscured());
  EXPECT_EQ(p.h, 11);
  EXPECT_EQ(SoundDeviceFormatCount(0), 0);
}

}  // namespace
