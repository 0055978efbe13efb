/*
 * Changes the velocity of the selected symbols by one of four rules: constant, percentage, offset
 * or ramp. DialogueVelocite stores the typed numbers in gVelocite, picks the rule from the radio
 * buttons and passes it to AppliqueVelociteSelection, whose walk calls AppliqueVelociteSymbole.
 * The rules read their numbers from gVelocite, so those must be stored before the walk starts. The
 * same state also holds the time span of the staff being walked, which the ramp needs.
 */
#include "engine/dialogs/common/DialogueVelocite.h"

#include <algorithm>

#include "engine/hooks/EngineHooks.h"
#include "engine/editing/Editing.h"
#include "engine/editing/ParcoursSelection.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/TempsEvenements.h"
#include "engine/tools/fit/FigeNuances.h"
#include "engine/utils/BlocageMaj.h"
#include "toolkit/core/StateResets.h"

namespace {

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemConstante = 3,
  kItemValeurConstante = 4,
  kItemPourcentage = 5,
  kItemValeurPourcentage = 6,
  kItemRampe = 7,
  kItemDebutRampe = 8,
  kItemFinRampe = 9,
  kItemDecalage = 10,
  kItemValeurDecalage = 11,
};

struct EtatVelocite {
  ValeursVelocite valeurs;
  // The staff last met by the walk, its first selected symbol's start and the span to its last.
  int16_t porteeVue = -1;
  int32_t debut = 0, etendue = 0;
};
EtatVelocite gVelocite;
void ResetVelocite() { gVelocite = EtatVelocite{}; }
// The variable exists for its initializer, which registers the reset before the dialog is used.
[[maybe_unused]] const bool kVelociteReset = RegisterStateReset(StateLayer::kEngine, ResetVelocite);

int32_t Borne(int32_t v) { return std::clamp(v, 0, 127); }

// Switches one radio on and the others off; an item that is not one of the four would clear them
// all.
void ChoisitRegle(DialogPtr d, int16_t radio) {
  for (int16_t r : {kItemConstante, kItemPourcentage, kItemDecalage, kItemRampe}) SetValItem(d, r, r == radio ? 1 : 0);
}

// An edit field stands for its rule's radio.
int16_t RadioDeItem(int16_t item) {
  switch (item) {
    case kItemValeurConstante: return kItemConstante;
    case kItemValeurPourcentage: return kItemPourcentage;
    case kItemDebutRampe:
    case kItemFinRampe: return kItemRampe;
    case kItemValeurDecalage: return kItemDecalage;
    default: return item;
  }
}

}  // namespace

ValeursVelocite& GetValeursVelocite() { return gVelocite.valeurs; }

int32_t VelociteConstante(int32_t, int32_t) { return gVelocite.valeurs.constante; }
int32_t VelocitePourcentage(int32_t, int32_t velocity) {
  // Multiplied before dividing, so the integer division keeps the percentage: 80 at 150 gives 120.
  // 100 at 150 gives 150, held to 127.
  return Borne(velocity * gVelocite.valeurs.pourcentage / 100);
}
int32_t VelociteDecalage(int32_t, int32_t velocity) {
  return Borne(static_cast<int16_t>(velocity + gVelocite.valeurs.decalage));
}
int32_t VelociteProgressive(int32_t time, int32_t) {
  const ValeursVelocite& v = gVelocite.valeurs;
  // A single symbol, or symbols that all start together, has no span; this also avoids dividing by
  // zero.
  if (gVelocite.etendue < 1) return v.debutRampe;
  const float f = static_cast<float>(time) / static_cast<float>(gVelocite.etendue);
  // With a ramp from 40 to 100 over a span of 400, time 100 gives 40 + 0.25 * 60 = 55.
  return v.debutRampe + static_cast<int32_t>(f * static_cast<float>(v.finRampe - v.debutRampe));
}

int32_t AppliqueVelociteSymbole(PorteeHandle staff, int32_t n, void* rule, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  if (staff == nullptr || rule == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  // Start and span are computed once on entering a staff, so each staff gets its own full ramp.
  // This counts on the walk finishing one staff before the next.
  if ((*staff)->index != gVelocite.porteeVue) {
    int32_t premier = 0, fin = 0;
    GetSelectedSymbolRange(staff, &premier, &fin);
    gVelocite.debut = GetDebutEvenement(staff, premier);
    // fin is one past the last selected symbol, hence fin - 1.
    gVelocite.etendue = fin > premier ? GetDebutEvenement(staff, fin - 1) - gVelocite.debut : 0;
    gVelocite.porteeVue = (*staff)->index;
    EngineMarkPartSungDirty(staff);
  }
  const auto regle = reinterpret_cast<RegleVelocite>(rule);
  const int32_t t = GetDebutEvenement(staff, n) - gVelocite.debut;
  SetVelociteEvenement(staff, n, regle(t, (*staff)->events != nullptr ? GetVelociteEvenement(staff, n) : 0));
  return 0;
}

void AppliqueVelociteSelection(PartitionHandle score, RegleVelocite rule) {
  if (score == nullptr || rule == nullptr) return;
  // Forces a fresh measure; otherwise a second run on the same staff would reuse the span of an
  // earlier selection.
  gVelocite.porteeVue = -1;
  // The rule travels as a void pointer and is cast back in AppliqueVelociteSymbole, so both ends
  // must agree on RegleVelocite.
  ForEachSelectedSymbol(score, AppliqueVelociteSymbole, nullptr, reinterpret_cast<void*>(rule), 0, nullptr);
}

bool DialogueVelocite(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueVelocite);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  // A reference to the shared values: they are shown at the next opening, and Cancel leaves them
  // alone because they are written only after OK.
  ValeursVelocite& v = gVelocite.valeurs;
  SetValTexteItem(d, kItemValeurConstante, v.constante);
  SetValTexteItem(d, kItemValeurPourcentage, v.pourcentage);
  SetValTexteItem(d, kItemDebutRampe, v.debutRampe);
  SetValTexteItem(d, kItemFinRampe, v.finRampe);
  SetValTexteItem(d, kItemValeurDecalage, v.decalage);
  ChoisitRegle(d, kItemConstante);
  int16_t item;
  do {
    item = DialogueModal(d);
    // Using an edit field also selects its rule, so the radio follows the number being typed.
    const int16_t radio = RadioDeItem(item);
    if (radio == kItemConstante || radio == kItemPourcentage || radio == kItemRampe || radio == kItemDecalage)
      ChoisitRegle(d, radio);
  } while (item != kItemOK && item != kItemAnnuler && item != 0);
  const bool ok = item == kItemOK;
  if (ok) {
    PartitionHandle score = doc->currentScore;
    // Recorded before any velocity changes, so the step can hold the earlier state.
    EngineRememberUndoStep(doc, 512, 19, 0);
    v.constante = GetValTexteItem(d, kItemValeurConstante);
    v.pourcentage = GetValTexteItem(d, kItemValeurPourcentage);
    v.debutRampe = GetValTexteItem(d, kItemDebutRampe);
    v.finRampe = GetValTexteItem(d, kItemFinRampe);
    v.decalage = GetValTexteItem(d, kItemValeurDecalage);
    DebutBlocageMaj(score);
    // Read while the dialog is still open. With no radio on, the rule is null and
    // AppliqueVelociteSelection does nothing.
    RegleVelocite regle = GetValItem(d, kItemConstante) > 0     ? VelociteConstante
                          : GetValItem(d, kItemPourcentage) > 0 ? VelocitePourcentage
                          : GetValItem(d, kItemDecalage) > 0    ? VelociteDecalage
                          : GetValItem(d, kItemRampe) > 0       ? VelociteProgressive
                                                                : nullptr;
    AppliqueVelociteSelection(score, regle);
    // Must pair with DebutBlocageMaj on every path, so keep early returns out of this stretch.
    FinBlocageMaj(score);
    InvalideZonePartition(doc, 1);
  }
  FermeDialog(d);
  return ok;
}
