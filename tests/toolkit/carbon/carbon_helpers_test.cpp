/*
 * Builds a small menu and a hidden window with controls, sets values on them through the helpers
 * and reads them back with the matching getters. Each test makes its own objects and disposes of
 * them at its end, so neither test depends on the other.
 */
#include <gtest/gtest.h>

#include "support/DrawingPort.h"
#include "toolkit/carbon/IxelCarbonHelpers.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

TEST(CarbonHelpers, SubmenuIdsFallBackToTheMarkOfKey27) {
  MenuRef menu = NewMenu(401, "m");
  AppendMenuItemTextUTF8(menu, "a");
  AppendMenuItemTextUTF8(menu, "b");
  // Command key 27 makes mark 77 readable as the submenu id; item 1 has no such key and reads 0.
  // Setting 130 below takes the place of 77.
  SetItemCmd(menu, 2, 27);
  SetItemMark(menu, 2, 77);
  int16_t id = -1;
  ASSERT_EQ(GetMenuItemHierarchicalID(menu, 1, &id), noErr);
  EXPECT_EQ(id, 0);
  ASSERT_EQ(GetMenuItemHierarchicalID(menu, 2, &id), noErr);
  EXPECT_EQ(id, 77);
  ASSERT_EQ(SetMenuItemHierarchicalID(menu, 2, 130), noErr);
  ASSERT_EQ(GetMenuItemHierarchicalID(menu, 2, &id), noErr);
  EXPECT_EQ(id, 130);
  // The menu has two items, so item 3 is the first number past the end.
  EXPECT_EQ(SetMenuItemHierarchicalID(menu, 3, 1), paramErr);
  EXPECT_EQ(GetMenuItemHierarchicalID(menu, 3, &id), paramErr);
  DisposeMenu(menu);
}

TEST(CarbonHelpers, ControlsAndWindowValues) {
  testsupport::CurrentDrawingPort port;
  const Rect bounds{0, 0, 100, 100};
  WindowPtr window = NewWindow(nullptr, &bounds, nullptr, false, 0, kInFront, false, nullptr);
  const Rect r{10, 10, 20, 90};
  ControlHandle pane = nullptr, bar = nullptr;
  ASSERT_EQ(CreateUserPaneControl(window, &r, kControlFeatureWheel, &pane), noErr);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ((*pane)->procId, kUserPaneProc);
  EXPECT_TRUE((*pane)->visible);
  uint32_t features = 0;
  GetControlFeatures(pane, &features);
  EXPECT_EQ(features, kControlFeatureWheel);
  ASSERT_EQ(CreateValueControl(window, &r, 5, 0, 10, false, &bar), noErr);
  EXPECT_EQ((*bar)->procId, kProgressBarProc);
  EXPECT_EQ(GetControlValue(bar), 5);

  // Starts at 1 and 2 so that reading type 0 proves the getter wrote it.
  WindowTypeAndID pair{1, 2};
  ASSERT_EQ(GetWindowTypeAndID(window, &pair), noErr);
  EXPECT_EQ(pair.type, 0);
  // The cast to a const reference makes the temporary an lvalue, whose address may be taken; it
  // lives until the call returns.
  ASSERT_EQ(SetWindowTypeAndID(window, &(const WindowTypeAndID&)WindowTypeAndID{FourCC("Ress"), 1040}), noErr);
  ASSERT_EQ(GetWindowTypeAndID(window, &pair), noErr);
  EXPECT_EQ(pair.type, static_cast<int32_t>(FourCC("Ress")));
  EXPECT_EQ(pair.id, 1040);
  DisposeWindow(window);
}
