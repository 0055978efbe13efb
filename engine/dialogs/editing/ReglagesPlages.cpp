/*
 * Runs a modal dialog that edits the row height, five colours and one option of the record held in
 * a handle. The colours are worked on in shared state, because the swatch drawing callback
 * receives only the dialog and an item number; the height and the option live in the dialog's own
 * items until the end. The record is written only on OK, after an undo step is recorded, so any
 * other exit leaves it as it was.
 */
#include "engine/editing/Editing.h"

#include <algorithm>
#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ListesPlages.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "toolkit/core/StateResets.h"

namespace {

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemHauteur10 = 3,  // 3 to 6: rows of 10, 12, 14 and 16 pixels
  kItemHauteur16 = 6,
  kItemCouleur1 = 7,   // 7 to 11: the five colours
  kItemCouleur5 = 11,
  kItemCadre = 12,
  kItemOption = 13,
};
constexpr int16_t kDialogue = 1007;
constexpr int16_t kHauteurs[4] = {10, 12, 14, 16};
constexpr uint32_t kAnnulPlages = ~(0x8u | 0x40000u);
constexpr int16_t kNomAnnulation = 90;

// The colours of the open dialog, in the order of the swatches.
struct EtatPlages {
  int16_t couleurs[5] = {};
};
EtatPlages gPlages;
void ResetEtatPlages() { gPlages = EtatPlages{}; }
[[maybe_unused]] const bool kEtatPlagesReset = RegisterStateReset(StateLayer::kEngine, ResetEtatPlages);

void CaseCouleurPlage(DialogPtr d, int16_t item) {
  if (item < kItemCouleur1 || item > kItemCouleur5) return;
  DessineCadreItem(d, item, gPlages.couleurs[item - kItemCouleur1]);
}

// Index i, from 0 to 4 and unchecked, follows the swatch items: 0 is item 7 and 4 is item 11.
// Changing this order would show and save colours under the wrong swatch.
int16_t* Couleur(ListePlages& l, int i) {
  int16_t* champs[5] = {&l.backgroundColour, &l.gridColour, &l.frameColour, &l.textColour, &l.fillColour};
  return champs[i];
}

}  // namespace

bool DialogueReglagesPlages(DocumentPartition* doc, Handle list) {
  if (list == nullptr || *list == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  const EtatPlages avant = gPlages;
  ListePlages& l = *reinterpret_cast<ListePlages*>(*list);
  // Stays 0, which is no item of the group, when the stored height is not in the table. A height
  // of 14 is index 2 and gives item 5.
  int16_t radio = 0;
  for (int16_t i = 0; i < 4; ++i)
    if (kHauteurs[i] == l.rowHeight) radio = static_cast<int16_t>(kItemHauteur10 + i);
  SetRadioGroupe(d, kItemHauteur10, kItemHauteur16, radio);
  SetValItem(d, kItemOption, l.showPosition != 0);
  for (int i = 0; i < 5; ++i) gPlages.couleurs[i] = *Couleur(l, i);
  for (int16_t i = kItemCouleur1; i <= kItemCouleur5; ++i) DefAfficheItem(d, i, CaseCouleurPlage);
  DefAfficheItem(d, kItemCadre, ProcItemLigne);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    if (item >= kItemHauteur10 && item <= kItemHauteur16) {
      SetRadioGroupe(d, kItemHauteur10, kItemHauteur16, item);
    } else if (item == kItemOption) {
      InverseValItem(d, item);
    } else if (item >= kItemCouleur1 && item <= kItemCouleur5) {
      // The popup writes straight into the working copy; the swatch is redrawn only when it
      // reports a choice.
      if (PopupGrilleChoix(kGrillePalette, &gPlages.couleurs[item - kItemCouleur1])) DessineItemDialogue(d, item);
    }
  } while (item != kItemOK && item != kItemAnnuler && item > 0);
  const bool ok = item == kItemOK;
  if (ok) {
    EngineRememberUndoStep(doc, kAnnulPlages, kNomAnnulation, 1);
    // The handle is dereferenced again, since the calls made since the first time could have moved
    // its block.
    ListePlages& r = *reinterpret_cast<ListePlages*>(*list);
    // With no radio button set, the record keeps its previous height.
    for (int16_t i = 0; i < 4; ++i)
      if (GetValItem(d, static_cast<int16_t>(kItemHauteur10 + i)) == 1) r.rowHeight = kHauteurs[i];
    r.showPosition = GetValItem(d, kItemOption) == 1 ? 1 : 0;
    for (int i = 0; i < 5; ++i) *Couleur(r, i) = gPlages.couleurs[i];
  }
  gPlages = avant;
  FermeDialog(d);
  return ok;
}
