/*
 * Saves which items of the main menus are enabled, cuts the menus down to a few commands, and
 * brings them back. A snapshot must be taken before DesactiveMenusModal, since restoring relies on
 * its bits alone to tell which items to enable again.
 */
#include "app/shell/EtatMenus.h"

#include <initializer_list>

#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kMenuEdition = 1002;
constexpr int16_t kMenuFichier = 1001;
constexpr int16_t kMenuLecture = 1004;
constexpr int16_t kMenuAide = 1011;

// Disables every item of the menu and enables its title and the items listed.
void GardeItems(int16_t id, std::initializer_list<int16_t> items) {
  MenuRef menu = GetMenuHandle(id);
  if (menu == nullptr) return;
  for (int16_t i = CountMenuItems(menu); i >= 1; i--) DisableMenuItem(menu, i);
  // Item 0 is the title. DesactiveMenusModal has just disabled it for the whole menu, so the items
  // kept would be out of reach without this.
  EnableMenuItem(menu, 0);
  for (int16_t item : items) EnableMenuItem(menu, item);
}

}  // namespace

void SauveEtatMenus(EtatMenus* out) {
  if (out == nullptr) return;
  for (int16_t i = 0; i < kNbMenusPrincipaux; i++) {
    MenuRef menu = GetMenuHandle(static_cast<int16_t>(kPremierMenuPrincipal + i));
    if (menu == nullptr) {
      out->masques[i] = 0xffff;
      continue;
    }
    uint32_t mask = 0;
    const int16_t n = CountMenuItems(menu);
    // Stops at 31 because the mask has 32 bits. With the title and items 1 and 3 enabled, the mask
    // is 1 + 2 + 8 = 11.
    for (int16_t item = 0; item <= n && item < 32; item++)
      if (IsMenuItemEnabled(menu, item)) mask |= 1u << item;
    out->masques[i] = mask;
  }
}

void RestaureEtatMenus(const EtatMenus& state) {
  for (int16_t i = 0; i < kNbMenusPrincipaux; i++) {
    MenuRef menu = GetMenuHandle(static_cast<int16_t>(kPremierMenuPrincipal + i));
    if (menu == nullptr) continue;
    EnableMenuItem(menu, 0);
    const int16_t n = CountMenuItems(menu);
    for (int16_t item = 1; item <= n; item++)
      if (item > 31 || (state.masques[i] & (1u << item)) != 0) EnableMenuItem(menu, item);
  }
  DrawMenuBar();
}

void DesactiveMenusModal(bool edit, bool file, bool play) {
  for (int16_t i = 0; i < kNbMenusPrincipaux; i++) {
    const int16_t id = static_cast<int16_t>(kPremierMenuPrincipal + i);
    if (id == kMenuAide) continue;
    if (MenuRef menu = GetMenuHandle(id)) DisableMenuItem(menu, 0);
  }
  // Comes after the loop above, which would disable these titles again.
  if (edit) GardeItems(kMenuEdition, {1, 5, 11, 12, 13});
  if (file) GardeItems(kMenuFichier, {22, 20, 21});
  if (play) GardeItems(kMenuLecture, {18, 19});
}
