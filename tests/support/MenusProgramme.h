// Where the running program shows a menu title and one of its items, as the Menu Manager lays
// them out here from the program's own English menus, fonts and theme for a bar of the width.
#pragma once

#include <string>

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

// Window points of the title of menu `menu` and of its item `item`; false when the menus or
// the item are missing.
inline bool PointsItemMenu(int16_t largeur, int16_t menu, int16_t item, Point* titre, Point* point) {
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
  MenuRef m = GetMenuHandle(menu);
  const bool ok = m != nullptr && item >= 1 && item <= CountMenuItems(m);
  if (ok) {
    CalcMenuSize(m);
    const Rect r = GetMenuItemRecord(m, item)->itemRect;
    *titre = Point{static_cast<int16_t>(GetMBarHeight() / 2),
                   static_cast<int16_t>((m->titleRect.left + m->titleRect.right) / 2)};
    *point = Point{static_cast<int16_t>(GetMBarHeight() + (r.top + r.bottom) / 2),
                   static_cast<int16_t>(m->titleRect.left + 24)};
  }
  DisposePort(port);
  CloseResFile(ref);
  return ok;
}

}  // namespace testsupport
