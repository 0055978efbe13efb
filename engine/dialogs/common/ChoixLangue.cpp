#include "engine/dialogs/common/ChoixLangue.h"

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/language/Langue.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

// A push button shown: a language's, or Quit.
bool IsBoutonLangue(DialogPtr d, int16_t item) {
  ControlHandle c = nullptr;
  if (GetDialogItemAsControl(d, item, &c) != noErr || c == nullptr || !(*c)->visible) return false;
  const int16_t proc = (*c)->procId;
  return proc == 0 || proc == 368;
}

// Tab, Shift-Tab and the arrows move the focus, and with it the default button, over the
// buttons of the languages present.
Boolean FiltreChoixLangue(DialogPtr d, EventRecord* event, int16_t* item) {
  if (d != nullptr && event != nullptr && (event->what == keyDown || event->what == autoKey)) {
    const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
    if (c == 9 || (c >= 28 && c <= 31)) {
      const bool back = c == 28 || c == 30 || (c == 9 && (event->modifiers & shiftKey));
      // The next active button that way, round the list; the focus and the default follow.
      const int16_t n = CountDialogItems(d);
      int16_t next = d->focusItem;
      for (int16_t tries = 0; tries < n; ++tries) {
        next = static_cast<int16_t>(back ? (next <= 1 ? n : next - 1) : (next >= n ? 1 : next + 1));
        if (IsItemActif(d, next) && IsBoutonLangue(d, next)) break;
      }
      if (next != d->focusItem && IsItemActif(d, next) && IsBoutonLangue(d, next)) {
        d->focusItem = next;
        UpdateDialogFocusAndDefault(d);
      }
      *item = -1;
      return true;
    }
  }
  return StandardDialogFilter(d, event, item);
}

}  // namespace

int16_t ChoisitLangueDialogue() {
  int16_t nb = 0;
  const int16_t defaut = DerniereLangueDisponible(&nb);
  if (nb < 2) return defaut;
  DialogPtr d = IxelNewDialog(3002);
  if (d == nullptr) return defaut;
  DefAfficheItem(d, 6, DessineItemJaponais);
  // Items 1 and 2 are English and French, 3 to 9 languages 2 to 8.
  for (int16_t item = 1; item <= 9; item++) {
    int16_t langue = item == 1 ? 1 : item == 2 ? 0 : static_cast<int16_t>(item - 1);
    if (IsLangueDisponible(langue)) continue;
    if (item <= 5) ActiveItem(d, item, 0);
    else MontreItem(d, item, false);
  }
  // Tab and the arrows go from button to button, starting at the default one.
  d->tabToButtons = 1;
  if (d->defaultItem > 0) d->focusItem = d->defaultItem;
  UpdateDialogFocusAndDefault(d);
  int16_t item = IxelModalDialogStep(d, FiltreChoixLangue);
  IxelDisposeDialog(d);
  if (item == 1) return 1;
  if (item == 2) return 0;
  if (item >= 3 && item <= 9) return static_cast<int16_t>(item - 1);
  if (item == 10) return -1;
  return defaut;
}

// Least form: moves each item to its own current place under the right-to-left flag (the item
//   list's stored coordinates are not kept); palettes and document windows are not re-laid out.
Boolean RafraichitFenetreSensEcriture(WindowPtr window) {
  DialogPtr d = GetDialogFromWindow(window);
  if (d != nullptr && d->itemList != nullptr) {
    Boolean avant = SetLayoutRightToLeft(true);
    int16_t n = CountDialogItems(d);
    for (int16_t i = 1; i <= n; i++) {
      Rect r{};
      GetDialogItemRect(d, i, &r);
      DeplaceItem(d, i, r.left, r.top);
    }
    SetLayoutRightToLeft(avant);
  }
  return true;
}

void DessineItemJaponais(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  int16_t milieu = static_cast<int16_t>((r.left + r.right) / 2);
  Rect bas{static_cast<int16_t>(r.bottom - 24), static_cast<int16_t>(milieu - 45), static_cast<int16_t>(r.bottom - 4),
           static_cast<int16_t>(milieu + 45)};
  Rect haut{r.top, r.left, static_cast<int16_t>(bas.top - 2), r.right};
  DrawThemeTextBoxUTF8("お使いになる言語を選んで下さい。", 0, 0, true, &haut, 1);
  DessineTitreControleTheme(dialog, &bas, "日本語", false, false, 0);
}
