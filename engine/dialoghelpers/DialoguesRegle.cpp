/*
 * Runs two modal exchanges for the bar ruler: a temporary popup with an optional submenu of
 * passes, and a dialog of three knobs with a check box each. Both take their settings from a
 * structure the caller owns and hand back the outcome, the popup as an item number and the dialog
 * as values written back when OK ends it. The menus and the dialog live for a single call and are
 * released before it returns.
 */
#include "engine/dialoghelpers/DialoguesRegle.h"

#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kSousMenuPassages = 6;

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemLargeur = 3,   // knobs 3 to 5, their check boxes 6 to 8
  kItemCaseLargeur = 6,
};

// Item 1 is message 541 and pass k sits at item k + 1, while currentPass counts from 0: with
// currentPass 1, pass 2 is checked, at item 3.
MenuRef SousMenuPassages(const PopupRegle* p) {
  MenuRef sous = NewMenu(kSousMenuPassages, "");
  if (sous == nullptr) return nullptr;
  InsertMenuItem(sous, GetChaineMessage(541), CountMenuItems(sous));
  char format[64];
  std::snprintf(format, sizeof format, "%s", FormatMessage(540, "d", "%d"));
  for (int16_t k = 1; k <= p->passes; ++k) {
    char texte[128];
    std::snprintf(texte, sizeof texte, format, k);
    InsertMenuItem(sous, texte, CountMenuItems(sous));
    if (k - 1 == p->currentPass) CheckItem(sous, static_cast<int16_t>(k + 1), true);
  }
  InsertMenu(sous, -1);
  return sous;
}

}  // namespace

int16_t PopupRegleMesures(DocumentPartition*, Point where, const PopupRegle* p) {
  if (p == nullptr) return 0;
  Point g = where;
  LocalToGlobal(&g);  // popups open at screen positions
  const Rect ancre{g.v, g.h, g.v, static_cast<int16_t>(g.h + 40)};
  MenuRef menu = NewPopupTemp(&ancre, p->menuId);
  if (menu == nullptr) return 0;
  const int16_t n = AjouteListeChainesMenuCoches(menu, p->listId, p->checked);
  // Bit i - 1 of the mask disables item i, so a mask of 5 disables items 1 and 3; stopping at 32
  // keeps the shift within the mask's width.
  for (int16_t i = 1; i <= n && i <= 32; ++i)
    if (p->disabled & (1u << (i - 1))) DesactiveItemMenu(menu, i);
  MenuRef sous = p->passes > 0 ? SousMenuPassages(p) : nullptr;
  if (sous != nullptr) {
    CheckItem(menu, 1, false);  // the item's mark names its submenu
    // Command character 27 is the Menu Manager's sign for an item that opens a submenu.
    SetItemCmd(menu, 1, 27);
    SetItemMark(menu, 1, kSousMenuPassages);
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  // Both menus number their items from 1, so the id tells which one the choice came from.
  const int16_t id = GetMenuChoixPopup();
  if (sous != nullptr) {
    DeleteMenu(kSousMenuPassages);
    DisposeMenu(sous);
  }
  DisposePopupTemp(menu);
  if (choix > 0 && sous != nullptr && id == kSousMenuPassages) return static_cast<int16_t>(kItemSousMenuRegle + choix);
  return choix;
}

bool DialogueEspacementMesure(DocumentPartition*, ValeursMesureRegle* v) {
  if (v == nullptr) return false;
  DialogPtr d = OuvreDialog(1133);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  CreePotardItemBornes(d, kItemLargeur, v->largeur, 20, 8000);
  CreePotardItemBornes(d, kItemLargeur + 1, v->decalageNotes, -200, 500);
  CreePotardItemBornes(d, kItemLargeur + 2, v->espaceFin, 0, 500);
  for (int16_t k = 0; k < 3; ++k) SetValItem(d, static_cast<int16_t>(kItemCaseLargeur + k), v->actifs[k] ? 1 : 0);
  bool arrete = false;
  int16_t item;
  do {
    item = DialogueModal(d);
    // In a do-while, continue goes to the condition below, so OK, Cancel and an item of 0 or less
    // still end the loop.
    if (item < kItemCaseLargeur || item > kItemCaseLargeur + 2) continue;
    // The width under the engraver's automatic spacing: turning it on turns that off, once asked.
    if (item == kItemCaseLargeur && GetValItem(d, item) == 0 && v->espacementAuto && !arrete) {
      if (!ConfirmeMessageFenetreDevant(459)) continue;
      arrete = true;
    }
    InverseValItem(d, item);
  } while (item != kItemOK && item != kItemAnnuler && item > 0);
  const bool ok = item == kItemOK;
  if (ok) {
    v->largeur = GetShortPotardItem(d, kItemLargeur);
    v->decalageNotes = GetShortPotardItem(d, kItemLargeur + 1);
    v->espaceFin = GetShortPotardItem(d, kItemLargeur + 2);
    for (int16_t k = 0; k < 3; ++k) v->actifs[k] = GetValItem(d, static_cast<int16_t>(kItemCaseLargeur + k)) != 0;
    v->arreteAuto = arrete;
  }
  FermeDialog(d);
  return ok;
}
