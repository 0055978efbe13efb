// Where the program's own menus lay out their titles and items on a menu bar of a width, for
// tests that click them in the running program.
#pragma once

#include "app/shell/Menus.h"
#include "app/shell/TableCommandes.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace testsupport {

// The English menus installed and their titles laid out on an offscreen menu bar of the
// width, as the program builds them; `ok` false when the resources or the menus are missing.
// Closing it frees the port and the resource file.
struct BarreMenusHorsEcran {
  int16_t ref = -1;
  PortRecord* port = nullptr;
  bool ok = false;
  explicit BarreMenusHorsEcran(int16_t largeur) {
    IxelInitGraphics(nullptr, 0);
    InitFontTable();
    InitMenus();
    InstallThemes();
    InitThemes();
    UpdateMenuBarHeight();
    ref = OpenResFile((BinaryDir() + "/resources/English.rsr").c_str());
    if (ref <= 0 || !InstalleMenus()) return;
    // As the program shows them: the items that wait for their subsystem disabled, the
    // Windows menu's placeholders hidden.
    DesactiveCommandesEnAttente();
    port = NewOffscreenPort(largeur, GetMBarHeight(), 32, 1);
    DrawMenuBarTitlesInPort(port);
    ok = true;
  }
  ~BarreMenusHorsEcran() {
    if (port != nullptr) DisposePort(port);
    if (ref > 0) CloseResFile(ref);
  }
  BarreMenusHorsEcran(const BarreMenusHorsEcran&) = delete;
  BarreMenusHorsEcran& operator=(const BarreMenusHorsEcran&) = delete;
};

// The window points of the menu's title and of its item, from the English menus; false when
// the menus or the item are missing.
inline bool PointItemMenu(int16_t largeur, int16_t menuId, int16_t item, Point* titre, Point* point) {
  BarreMenusHorsEcran barre(largeur);
  if (!barre.ok) return false;
  MenuRef menu = GetMenuHandle(menuId);
  const bool ok = menu != nullptr && item >= 1 && item <= CountMenuItems(menu);
  if (ok) {
    CalcMenuSize(menu);
    const Rect r = GetMenuItemRecord(menu, item)->itemRect;
    const int16_t haut = GetMBarHeight();
    *titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
    *point = Point{static_cast<int16_t>(haut + (r.top + r.bottom) / 2), static_cast<int16_t>(menu->titleRect.left + 24)};
  }
  return ok;
}

}  // namespace testsupport
