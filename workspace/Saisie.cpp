/*
 * Holds the one input state of note entry and builds a summary from it, the engine's current note
 * values and the selection of the front visible document.
 */
#include "workspace/Workspace.h"

#include "engine/score/PorteeOps.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"

namespace {

EtatSaisie gSaisie;
void ResetEtatSaisie() { gSaisie = EtatSaisie{}; }
[[maybe_unused]] const bool kEtatSaisieReset = RegisterStateReset(StateLayer::kUpper, ResetEtatSaisie);

}  // namespace

// Hands out the shared state itself: writes through the reference count at once and last until the
// reset.
EtatSaisie& EtatSaisieCourant() { return gSaisie; }

ResumeSaisie LitResumeSaisie() {
  ResumeSaisie r{};
  r.duree = GetDureeCourante();
  r.pointe = GetCodePointeCourant();
  r.silence = IsSilenceChoisiSaisie();
  TupletRecord tuplet{};
  r.nolet = GetRatioNoteCourant(&tuplet);
  r.ratioNolet = r.nolet ? tuplet.ratio : uint8_t{0};
  r.alteration = gSaisie.alteration;
  r.modeEdition = gSaisie.modeEdition;
  r.decalageOctave = gSaisie.decalageOctave;
  // -1 stays in both fields without a document, a score or a staff, since 0 would name a real
  // staff and tick.
  r.porteeCurseur = -1;
  r.tempsCurseur = -1;
  DocumentPartition* doc = DocumentDevant();
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score != nullptr && (*score)->staffCount > 0) {
    r.porteeCurseur = (*score)->firstSelectedStaff;
    r.tempsCurseur = (*score)->selectionStart;
  }
  return r;
}
