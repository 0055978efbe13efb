// Accessor cores: null ports, the control-tree dump, menu titles and window regions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/DrawingPort.h"
#include "toolkit/carbon/IxelAccessorCores.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Each test gets a hidden window 100 high and 200 wide. The port is a member, so it exists before
// SetUp makes the window and until after TearDown has disposed of it.
class AccessorCores : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{50, 60, 150, 260};
    window = NewWindow(nullptr, &bounds, nullptr, false, 0, kInFront, false, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override { DisposeWindow(window); }
  testsupport::CurrentDrawingPort port;
  WindowPtr window = nullptr;
};

}  // namespace

TEST_F(AccessorCores, NullPortsGiveZeroAndEmptyBounds) {
  EXPECT_EQ(GetPortSpaceExtra(nullptr), 0);
  // Filled with other values first, so the zeros below must have been written by the call.
  Rect r{1, 2, 3, 4};
  GetPortBoundsCore(nullptr, &r);
  EXPECT_TRUE(r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0);
  // Port bounds are local: the window's 50 to 150 and 60 to 260 come back as a height of 100 and a
  // width of 200.
  GetPortBoundsCore(&window->port, &r);
  EXPECT_EQ(r.bottom, 100);
  EXPECT_EQ(r.right, 200);
  PortRecord* made = CreateNewPortCore();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->visRgn, nullptr);
  DisposePortCore(made);
}

TEST_F(AccessorCores, ControlTreeDumpNamesVariantsAndIndentsChildren) {
  const Rect r{5, 6, 25, 46};
  // The dump takes the variant's name from the procId: 130 gives Tab, 50 Slider, and 99 has no
  // name and is printed as a number.
  ControlHandle tabs = NewControl(window, &r, "Tabs", true, 0, 0, 1, 130, 0);
  ControlHandle slider = NewControl(window, &r, "S", false, 0, 0, 1, 50, 0);
  ControlHandle odd = NewControl(window, &r, "", false, 0, 0, 1, 99, 0);
  SetControlParent(slider, tabs);
  SetControlParent(odd, tabs);
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  DumpControlTree(window->controlList, nullptr, f, 0);
  fclose(f);
  const std::string dump(text, size);
  free(text);
  char expected[256];
  // The address goes through the same format as in the dump, because how %p looks depends on the C
  // library.
  std::snprintf(expected, sizeof expected, "Control 0x%p <Tab>/<    > ( \"Tabs\" ), tlbr (5,6,25,46), Vis, (Hil=0x0)\n",
                static_cast<void*>(tabs));
  // Position 0: the parent comes first, although two other controls were created after it. Only
  // the visible tab control has "Vis" in its line.
  EXPECT_EQ(dump.find(expected), 0u) << dump;
  EXPECT_NE(dump.find("\n    Control 0x"), std::string::npos) << dump;
  EXPECT_NE(dump.find("<Slider>/<    > ( \"S\" ), tlbr (5,6,25,46), (Hil=0x0)\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("<Unknown (99)>"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("\nControl"), std::string::npos) << "children only under their parent: " << dump;
}

TEST_F(AccessorCores, MenuTitlesConvertBothWays) {
  MenuRef menu = NewMenu(400, "x");
  // Without a mark the bytes are read as MacRoman, where 8E is é; the menu itself stores UTF-8.
  ASSERT_EQ(SetMenuTitle(menu, "\x8E" "t\x8E"), noErr);  // MacRoman
  EXPECT_STREQ(menu->menuTitle, "\xC3\xA9t\xC3\xA9");
  ASSERT_EQ(SetMenuTitle(menu, "\xEF\xBB\xBF\xC3\xA0"), noErr);  // UTF-8 after its mark
  EXPECT_STREQ(menu->menuTitle, "\xC3\xA0");
  char buffer[256];
  // The getter converts back to MacRoman, so à, two bytes in the menu, comes out as the single
  // byte 88.
  EXPECT_EQ(GetMenuTitle(menu, buffer), buffer);
  EXPECT_STREQ(buffer, "\x88");
  CFStringRef s = nullptr;
  ASSERT_EQ(CopyMenuTitleAsCFString(menu, &s), noErr);
  ASSERT_EQ(SetMenuTitleWithCFString(menu, s), noErr);
  EXPECT_STREQ(menu->menuTitle, "\xC3\xA0");
  // The copy belongs to the caller, who releases it once the menu has taken the title back.
  CFRelease(s);
  EXPECT_EQ(SetMenuTitleWithCFString(nullptr, nullptr), nilHandleErr);
  // At this point s still holds the released pointer, so the null checked below shows that the
  // call clears its output even when it fails.
  EXPECT_EQ(CopyMenuTitleAsCFString(nullptr, &s), nilHandleErr);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(GetMenuTitle(nullptr, buffer), nullptr);
  EXPECT_EQ(GetMenuTrackingInfo(menu, nullptr), paramErr);
  DisposeMenu(menu);
}

TEST_F(AccessorCores, WindowRegionsAreGlobal) {
  RgnHandle content = NewRgn();
  // The region comes back in screen coordinates, equal to the bounds given to NewWindow, unlike
  // the port bounds, which start from the window's own corner.
  GetWindowRegionCore(window, 33, content);
  EXPECT_EQ((*content)->rgnBBox.top, 50);
  EXPECT_EQ((*content)->rgnBBox.left, 60);
  EXPECT_EQ((*content)->rgnBBox.bottom, 150);
  EXPECT_EQ((*content)->rgnBBox.right, 260);
  DisposeRgn(content);
  EXPECT_EQ(FrontNonFloatingWindowCore(), nullptr);  // the only window is hidden
  // Showing the window is enough for it to be found; the search passes over hidden ones.
  ShowHide(window, true);
  EXPECT_EQ(FrontNonFloatingWindowCore(), window);
}
