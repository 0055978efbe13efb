/*
 * Decides whether a staff's lyric or chord-name line can be seen and clicked, and builds and runs
 * the chord-name section of the staff popup menu. Both menu functions number the section's items
 * from 1, so the message table, the enabling rule and the command range have to change together.
 */
#include "engine/stafftypes/LigneAccordsPortee.h"

#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesFichierPortee.h"
#include "toolkit/menus/IxelMenus.h"

uint8_t LigneTexteVisible(PorteeHandle staff, int32_t kind) {
  if (staff == nullptr) return 0;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  if (kind == 1) return f.IsHideLyric == 0 ? (*staff)->lyricsFlag : 0;
  if (kind == 2) return f.IsHideChord == 0 ? f.IsChord : 0;
  return 0;
}

uint8_t LigneTexteCliquable(PorteeHandle staff, int32_t kind) {
  if (kind == 2 && staff != nullptr && (*staff)->fichier.IsAutoChord) return 0;
  return LigneTexteVisible(staff, kind);
}

void AjouteItemsMenuAccords(PorteeHandle staff, MenuRecord* menu) {
  if (staff == nullptr || menu == nullptr) return;
  // Message of each item; 0 the closing separator.
  static constexpr int16_t kMessages[kItemsMenuAccords] = {19, 426, 432, 427, 430, 431, 429, 728, 103, 0};
  const ReglagesFichierPortee& f = (*staff)->fichier;
  const bool ligne = f.IsChord != 0;
  const int16_t premier = static_cast<int16_t>(CountMenuItems(menu) + 1);
  for (int32_t n = 1; n <= kItemsMenuAccords; ++n) {
    // Position in the whole menu: after 4 existing items, n = 3 is menu item 7.
    const int16_t item = static_cast<int16_t>(premier + n - 1);
    if (kMessages[n - 1] == 0) {
      AppendMenu(menu, "-");
      DisableMenuItem(menu, item);
      continue;
    }
    AppendMenuItemTextUTF8(menu, GetChaineMessage(kMessages[n - 1]));
    // Items 1 and 9 work without a chord line; the rest need one, and item 7 also needs
    // IsPlayChord.
    const bool actif = n == 1 || n == 9 || (ligne && (n != 7 || f.IsPlayChord));
    if (actif) EnableMenuItem(menu, item);
    else DisableMenuItem(menu, item);
    if (n == 9) CheckItem(menu, item, f.IsPlayChord != 0);
  }
}

bool CommandeMenuAccords(PorteeHandle staff, int32_t* item) {
  if (item == nullptr) return false;
  // The separator, item 10, is no command: it leaves as 0, and item 12 leaves as 2.
  if (*item >= 1 && *item <= 9) {
    EngineCommandeLigneAccords(staff, *item);
    return true;
  }
  *item -= kItemsMenuAccords;
  return false;
}
