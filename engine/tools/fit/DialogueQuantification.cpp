// The quantize settings dialog (1051).
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/ScoreFiles.h"
#include "engine/tools/fit/Quantification.h"
#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/PrefsGenerales.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {
namespace dialoguequantif {

enum : int16_t {
  kOK = 1, kAnnuler = 2, kDefauts = 3, kPuissance = 4, kTriolets = 5, kAppogiatures = 6,
  kTailleAppogiatures = 7, kStaccato = 8, kTenuto = 9,
};
constexpr int16_t kDialogue = 1051;

// Shared by the opening of the dialog and by the Defaults button, so both show the record in the
// same way. Flags are reduced to 0 or 1 for the check boxes.
void Montre(DialogPtr d, const ReglagesQuantification& r) {
  SetValTexteItem(d, kPuissance, r.puissance);
  SetValTexteItem(d, kTailleAppogiatures, r.tailleAppogiature);
  SetValItem(d, kTriolets, r.triolet != 0);
  SetValItem(d, kAppogiatures, r.appogiature != 0);
  SetValItem(d, kStaccato, r.staccato != 0);
  SetValItem(d, kTenuto, r.tenuto != 0);
}

}  // namespace dialoguequantif
}  // namespace

bool DialogueQuantification() {
  using namespace dialoguequantif;
  ReglagesQuantification* stocke = GetReglagesQuantification();
  // A negative puissance marks a record that has no settings yet. It is filled with the defaults
  // in place before anything is shown.
  if (stocke->puissance < 0) ReglagesQuantificationDefaut(stocke);
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  Montre(d, *stocke);
  bool ok = false;
  for (;;) {
    const int16_t item = EtapeDialogue(d);
    // Item 0 ends the dialog like Cancel, before any field is read.
    if (item == 0 || item == kAnnuler) break;
    if (item == kOK) {
      // Starting from a copy keeps the stored values of fields that this dialog does not show.
      ReglagesQuantification r = *stocke;
      r.puissance = static_cast<int16_t>(GetValTexteItem(d, kPuissance));
      // A negative strength must not be stored: the test at the top of this function would take it
      // for an unset record and replace all the settings at the next opening.
      if (r.puissance < 0) r.puissance = 0;
      r.tailleAppogiature = static_cast<int16_t>(GetValTexteItem(d, kTailleAppogiatures));
      r.triolet = static_cast<uint8_t>(GetValItem(d, kTriolets) != 0);
      r.appogiature = static_cast<uint8_t>(GetValItem(d, kAppogiatures) != 0);
      r.staccato = static_cast<uint8_t>(GetValItem(d, kStaccato) != 0);
      r.tenuto = static_cast<uint8_t>(GetValItem(d, kTenuto) != 0);
      *stocke = r;
      WriteSetupTheme();
      ok = true;
      break;
    }
    switch (item) {
      case kTriolets: case kAppogiatures: case kStaccato: case kTenuto: InverseValItem(d, item); break;
      // Touching the size field ticks the grace note box, since the size goes with that option.
      case kTailleAppogiatures: SetValItem(d, kAppogiatures, 1); break;
      case kDefauts:
        ReglagesQuantificationDefaut(stocke);
        Montre(d, *stocke);
        break;
      default: break;
    }
  }
  FermeDialog(d);
  return ok;
}
