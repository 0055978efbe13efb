/*
 * Shows the text-mark settings of the current score in a modal dialog and edits a local copy of
 * them. OK stores the copy in the score and creates the marks from it; any other way out drops it.
 */
#include "engine/dialogs/text/DialogueMarquesTexte.h"

#include <algorithm>
#include <climits>

#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/text/MarquesTexte.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kDialogueMarques = 1174;

}  // namespace

bool DialogueMarquesTexte(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return false;
  DialogPtr d = IxelNewDialog(kDialogueMarques);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, 2);
  ReglagesMarquesTexte r = (*score)->textMarks;
  auto val = [&](int16_t n) { return GetValItem(d, n); };
  SetValItem(d, 3, r.automatique);
  // Turns the mode letter into its radio button, so 'A' selects item 5; another letter passes 0.
  SetRadioGroupe(d, 4, 6, r.mode == 'N' ? 4 : r.mode == 'A' ? 5 : r.mode == '#' ? 6 : 0);
  SetValItem(d, 7, r.encadre);
  SetValItem(d, 9, r.decalageH);
  SetValItem(d, 10, r.decalageV);
  int16_t hit = 0;
  while (hit != 1 && hit != 2) {
    hit = IxelModalDialogStep(d);
    if (hit == 3 || hit == 7) {
      InverseValItem(d, hit);
    } else if (hit >= 4 && hit <= 6) {
      SetRadioGroupe(d, 4, 6, hit);
    } else if (hit == 8) {
      // The mark style edited on an empty text.
      OptionsTexteDialogue o{r.style, 0, 0, 0, 0, nullptr, nullptr, 0, 0};
      // Only the style is kept; the returned text is freed. A null result leaves the style as it
      // was.
      if (char* t = EditeTexteDialogue("", score, "", &o)) {
        r.style = o.style;
        IxelDisposePtr(t);
      }
    } else if (hit <= 0) {
      // A step without a valid item counts as Cancel, which ends the loop.
      hit = 2;
    }
  }
  bool ok = hit == 1;
  if (ok) {
    r.automatique = val(3) ? 1 : 0;
    // With no button selected, the previous mode stays.
    if (val(4)) r.mode = 'N';
    if (val(5)) r.mode = 'A';
    if (val(6)) r.mode = '#';
    r.encadre = val(7) ? 1 : 0;
    // Clamped before narrowing: 40000 becomes 32767 instead of wrapping to a negative offset.
    r.decalageH = static_cast<int16_t>(std::clamp<int32_t>(val(9), INT16_MIN, INT16_MAX));
    r.decalageV = static_cast<int16_t>(std::clamp<int32_t>(val(10), INT16_MIN, INT16_MAX));
    (*score)->textMarks = r;
    // Existing marks are removed only in automatic mode, before the new ones are created.
    if (r.automatique) SupprimeMarquesTexte(doc);
    CreeMarquesTexte(doc, r.mode, r.encadre != 0, &r.style);
  }
  IxelDisposeDialog(d);
  return ok;
}
