// The application's menus taken down after a test that built them: every menu of the list
// deleted and disposed, the bar cleared and (DefaitMenusEtFenetres) the windows left behind
// disposed.
#pragma once

#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

namespace testsupport {

inline void DefaitMenus() {
  while (CountMenuListRegular() + CountMenuListHierarchical() > 0) {
    MenuRef menu = GetMenuListEntry(0);
    if (menu == nullptr) break;
    DeleteMenu(GetMenuID(menu));
    DisposeMenu(menu);
  }
  ClearMenuBar();
}

inline void DefaitMenusEtFenetres() {
  DefaitMenus();
  while (GetWindowListHead() != nullptr) DisposeWindow(GetWindowListHead());
}

}  // namespace testsupport
