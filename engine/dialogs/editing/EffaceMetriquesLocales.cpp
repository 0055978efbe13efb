// The dialog (1173) that clears kinds of the staves' local metrics and the title blocks' places.
#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/utils/MetriquesLocales.h"
#include "engine/score/Document.h"

namespace {

enum : int16_t { kEmlOK = 1, kEmlAnnuler = 2, kEmlPremier = 3, kEmlTitres = 13 };
enum : int16_t { kLibelleAnnulation = 171 };

// The kinds of boxes 3 to 12, in item order.
constexpr int16_t kSortes[10] = {kMetriqueHauteur, kMetriqueBase,    kMetriqueAccords, kMetriqueTablature,
                                 kMetriqueParoles, kMetriqueLignesParoles, kMetriqueNumeros, kMetriqueHaut,
                                 kMetriqueGauche,  kMetriqueDroite};

}  // namespace

// Puts the three title blocks back at fixed places, each with its placement code and one height. A
// null document is ignored.
void ResetHeaderBlockPlacement(DocumentPartition* doc) {
  if (doc == nullptr) return;
  struct Defaut {
    int8_t placement;
    int16_t y;
  };
  static constexpr Defaut kTitres[3] = {{1, 80}, {-1, 180}, {0, 180}};
  for (int i = 0; i < 3; ++i) {
    TitreDocument& t = doc->fichier.titles[i];
    t.placement = kTitres[i].placement;
    t.layout[0] = t.layout[2] = 0;
    // Slots 1 and 3 take the same value, so title 0 ends with layout 0, 80, 0, 80 and the other
    // two with 0, 180, 0, 180.
    t.layout[1] = t.layout[3] = kTitres[i].y;
  }
}

bool DialogueEffaceMetriquesLocales(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  DialogPtr d = OuvreDialog(1173);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kEmlOK);
  SetDialogCancelItem(d, kEmlAnnuler);
  for (int16_t k = 0; k < 10; ++k) {
    // A kind the score lacks is unticked and disabled, so the clearing loop after OK skips it.
    const bool present = HasLocalMetricKind(score, kSortes[k]);
    SetValItem(d, static_cast<int16_t>(kEmlPremier + k), present ? 1 : 0);
    ActiveItem(d, static_cast<int16_t>(kEmlPremier + k), present ? 1 : 0);
  }
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // A result of zero or less ends the loop as Cancel does, because the later test accepts item 1
    // alone.
    if (item <= 0 || item == kEmlOK || item == kEmlAnnuler) break;
    if (item >= kEmlPremier && item <= kEmlTitres) SetValItem(d, item, GetValItem(d, item) != 0 ? 0 : 1);
  }
  const bool ok = item == kEmlOK;
  if (ok) {
    // The undo step comes before the first clearing, while the document still holds the old
    // metrics and title places.
    EngineRememberUndoStep(doc, 0xFFFFFFFFu, kLibelleAnnulation, 0);
    for (int16_t k = 0; k < 10; ++k)
      if (GetValItem(d, static_cast<int16_t>(kEmlPremier + k)) != 0) ClearLocalMetricKind(score, kSortes[k]);
    if (GetValItem(d, kEmlTitres) != 0) ResetHeaderBlockPlacement(doc);
    // The purge follows the clearing, so it sees the metrics as the loop has left them.
    PurgeZeroLocalMetricsScore(score);
  }
  FermeDialog(d);
  if (ok) {
    // The document changed: it is marked modified, so that it can be saved and is asked about
    // at its close.
    EngineActiveDocument(doc, nullptr);
    // The recalculation waits until the ticks have been read and the dialog is closed; Cancel
    // skips it.
    RecalculeDocument(doc);
  }
  return ok;
}
