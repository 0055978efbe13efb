// Snapshots of the enabled items of the main menus (1000 to 1012) around modal dialogs.
#pragma once

#include <cstdint>

constexpr int16_t kPremierMenuPrincipal = 1000;
constexpr int16_t kNbMenusPrincipaux = 13;

// One word per menu 1000 to 1012: bit k set when item k is enabled (bit 0 the menu as a
// whole); 0xffff for a missing menu.
struct EtatMenus {
  uint32_t masques[kNbMenusPrincipaux];
};
static_assert(sizeof(EtatMenus) == 52);

void SauveEtatMenus(EtatMenus* out);
// Re-enables each existing menu as a whole, the items whose bit is set and every item above
// 31; clear bits leave their items as they are; then redraws the menu bar.
void RestaureEtatMenus(const EtatMenus& state);
// Disables the main menus but the help menu (1011); edit keeps Undo, Select All, Cut, Copy
// and Paste; file keeps items 20 to 22; play keeps items 18 and 19.
void DesactiveMenusModal(bool edit, bool file, bool play);
