/*
 * Fills the sound-base menu and runs its commands. Installed bases sit between three fixed items
 * and a tail of one separator and two commands, so positions in the tail are worked out from the
 * item count. A choice is stored in SoundBase.cfg, or the file is removed for the automatic
 * choice; the sound base is then started again and the menu rebuilt to show the new state.
 */
#include "app/shell/MenuBasesSons.h"

#include <cstdio>
#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/samples/BaseSons.h"
#include "engine/dialogs/samples/ImportSoundFont.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kMenuBases = 148;
constexpr int16_t kItemsFixes = 3;

// True when the file is missing or holds no word. The width 255 leaves room for the terminating
// zero in the buffer.
bool ChoixAutomatique() {
  FILE* f = OuvreFichierApplication("SoundBase.cfg", "rb");
  if (f == nullptr) return true;
  char name[256] = "";
  const bool vide = std::fscanf(f, "%255s", name) != 1;
  std::fclose(f);
  return vide;
}

}  // namespace

// Least form: answers cancelled (the replacement dialog is not written).
bool DialogueRemplacementSons() { return false; }

void ConstruitMenuBases() {
  MenuRef menu = GetMenuHandle(kMenuBases);
  if (menu == nullptr) return;
  // The list of bases is refreshed before the old entries are removed and the new ones added from
  // it.
  ListeBasesInstallees();
  while (CountMenuItems(menu) > kItemsFixes) DeleteMenuItem(menu, CountMenuItems(menu));
  CheckItem(menu, 1, ChoixAutomatique());
  for (int16_t i = 0; i < NbBasesInstallees(); ++i) {
    const InstalledBase* b = GetBaseInstallee(i);
    // The name is the item's text, never read as menu metacharacters.
    AppendMenu(menu, "x");
    SetMenuItemText(menu, CountMenuItems(menu), b->displayName);
    // A base is marked only while a sound base is ready and its file name matches, ignoring case.
    CheckItem(menu, CountMenuItems(menu), BaseDeSonPrete() && strcasecmp(b->fileName, GetSoundBaseName()) == 0);
  }
  AppendMenu(menu, "-");
  AppendMenu(menu, "x");
  SetMenuItemText(menu, CountMenuItems(menu), GetChaineMessage(492));
  if (GetTableRemplacementLue()) EnableMenuItem(menu, CountMenuItems(menu));
  else DisableMenuItem(menu, CountMenuItems(menu));
  AppendMenu(menu, "x");
  SetMenuItemText(menu, CountMenuItems(menu), GetChaineMessage(488));
}

int16_t ItemAideBaseSon(int16_t item) {
  MenuRef menu = GetMenuHandle(kMenuBases);
  const int16_t count = menu != nullptr ? CountMenuItems(menu) : 0;
  // Filled: the fixed items, the bases, a separator and the two commands.
  if (count < kItemsFixes + 3 || item <= kItemsFixes || item > count) return item;
  // With two bases the menu has 8 items: 8 gives 6, 7 gives 5, the separator 6 gives 3, and the
  // bases 4 and 5 both give 4.
  if (item == count) return 6;
  if (item == count - 1) return 5;
  if (item == count - 2) return 3;
  return 4;
}

void CommandeMenuBases(int16_t item) {
  MenuRef menu = GetMenuHandle(kMenuBases);
  if (menu == nullptr) return;
  const int16_t count = CountMenuItems(menu);
  StoppeLecture(1, 0);
  if (item == 1) {
    SupprimeFichierApplication("SoundBase.cfg");
  } else if (item == 2) {
    // Returns without the restart and menu rebuild at the end of this function.
    ChoisitBanquesSoundFont();
    return;
  } else if (item == count) {
    if (!ConfirmeMessage(489)) return;
    SupprimeFichierApplication("SoundBase.cfg");
    DesinstalleBase();
  } else if (item == count - 1) {
    if (!DialogueRemplacementSons()) return;
  } else if (const InstalledBase* b = GetBaseInstallee(static_cast<int16_t>(item - kItemsFixes - 1))) {
    if (FILE* f = OuvreFichierApplication("SoundBase.cfg", "wb")) {
      std::fputs(b->fileName, f);
      std::fclose(f);
    }
  } else {
    return;
  }
  // Runs once the file has been written or removed. The menu comes last, so its check marks
  // reflect the base now in use.
  ReinitialiseBaseDeSon();
  RafraichitDialogueInstrument();
  ConstruitMenuBases();
}
