// Where the program's own menus lay out their titles and items on a menu bar of a width, for
// tests that click them in the running program.
#pragma once

#include "app/shell/Menus.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace testsupport {

// The window points of the menu's title and of its item, from the English menus; false when
// the menus or the item are missing.
inline bool PointItemMenu(int16_t largeur, int16_t menuId, int16_t item, Point* titre, Point* point) {
  IxelInitGraphics(nullptr, 0);
  InitFontTable();
  InitMenus();
  InstallThemes();
  InitThemes();
  UpdateMenuBarHeight();
  const int16_t ref = OpenResFile((BinaryDir() + "/resources/English.rsr").c_str());
  if (ref <= 0 || !InstalleMenus()) return false;
  PortRecord* port = NewOffscreenPort(largeur, GetMBarHeight(), 32, 1);
  DrawMenuBarTitlesInPort(port);
  MenuRef menu = GetMenuHandle(menuId);
  const bool ok = menu != nullptr && item >= 1 && item <= CountMenuItems(menu);
  if (ok) {
    CalcMenuSize(menu);
    const Rect r = GetMenuItemRecord(menu, item)->itemRect;
    const int16_t haut = GetMBarHeight();
    *titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
    *point = Point{static_cast<int16_t>(haut + (r.top + r.bottom) / 2), static_cast<int16_t>(menu->titleRect.left + 24)};
  }
  DisposePort(port);
  CloseResFile(ref);
  return ok;
}

}  // namespace testsupport
