/*
 * Edits the saved copy-mode mask, either through a dialog of boxes or through a pop-up that flips
 * a single option. Both ways start from the mask returned by GetModeCopierCollerBak, build a new
 * one and give it to both setters before WriteSetupTheme saves it. Leaving without a choice
 * returns false before any setter is called.
 */
#include "app/shell/ModeCopierColler.h"

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/prefs/PrefsGenerales.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"

namespace {

constexpr int16_t kDialogueModeCopie = 1176;
constexpr int16_t kListeOptionsCopie = 1120;
constexpr int16_t kPremiereCase = 3;
constexpr int16_t kNbOptions = 15;

// Bit n - 1 for option n.
uint32_t MasqueCasesCopie(const bool cases[kNbOptions]) {
  uint32_t masque = 0;
  for (int16_t n = 0; n < kNbOptions; ++n)
    if (cases[n]) masque |= 1u << n;
  return masque;
}

}  // namespace

bool DialogueModeCopierColler() {
  DialogPtr d = OuvreDialog(kDialogueModeCopie);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  const uint32_t avant = GetModeCopierCollerBak();
  // Option n uses string n + 1, item 3 + n and bit n: the fourth option is string 4, item 6 and
  // bit 3. An empty string leaves the item's own text in place.
  for (int16_t n = 0; n < kNbOptions; ++n) {
    const char* texte = GetChaineListe(kListeOptionsCopie, static_cast<int16_t>(n + 1));
    if (texte[0] != 0) SetTexteItem(d, static_cast<int16_t>(kPremiereCase + n), texte);
    SetValItem(d, static_cast<int16_t>(kPremiereCase + n), (avant >> n) & 1u);
  }
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == 1 || item == 2) break;
    if (item < kPremiereCase || item >= kPremiereCase + kNbOptions) continue;
    const int32_t etat = InverseValItem(d, item);
    if ((GetCurrentKeyModifiers() & (shiftKey | cmdKey)) != 0)
      for (int16_t n = 0; n < kNbOptions; ++n) SetValItem(d, static_cast<int16_t>(kPremiereCase + n), etat);
  }
  // The boxes are read while the dialog still exists, since FermeDialog comes before the test for
  // OK.
  bool cases[kNbOptions];
  for (int16_t n = 0; n < kNbOptions; ++n) cases[n] = GetValItem(d, static_cast<int16_t>(kPremiereCase + n)) > 0;
  FermeDialog(d);
  if (item != 1) return false;
  const uint32_t masque = MasqueCasesCopie(cases);
  SetModeCopierColler(masque);
  SetModeCopierCollerBak(masque);
  WriteSetupTheme();
  return true;
}

bool PopupModeCopierColler() {
  const uint32_t avant = GetModeCopierCollerBak();
  const int16_t choix = PopupListeChainesCoches(kListeOptionsCopie, avant);
  if (choix < 1 || choix > kNbOptions) return false;
  // Exclusive or flips the chosen bit alone: choice 4 turns 0b0001 into 0b1001, and choosing it
  // again gives 0b0001 back.
  const uint32_t masque = avant ^ (1u << (choix - 1));
  SetModeCopierColler(masque);
  SetModeCopierCollerBak(masque);
  WriteSetupTheme();
  return true;
}
