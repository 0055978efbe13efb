/*
 * Counts nested saves and hands the outermost open and close to the observers, which do the actual
 * saving and restoring. The switch, depth and held-save flag share one state that engine resets
 * clear.
 */
#include "engine/score/PreserveObjets.h"

#include "engine/score/Observateurs.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/core/StateResets.h"

namespace {

struct EtatPreservation {
  uint8_t actif = 1;
  int32_t niveau = 0;
  bool sauvegarde = false;  // the outermost save is held
};
EtatPreservation gEtatPreservation;
void ResetEtatPreservation() { gEtatPreservation = EtatPreservation{}; }
[[maybe_unused]] const bool kEtatPreservationReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatPreservation);

}  // namespace

void SetPreserveObjetsActif(uint8_t v) { gEtatPreservation.actif = v; }

uint8_t GetPreserveObjetsActif() { return gEtatPreservation.actif; }

bool SetPreservationObjets(bool on) {
  bool old = gEtatPreservation.actif != 0;
  gEtatPreservation.actif = on ? 1 : 0;
  return old;
}

int32_t GetNiveauPreserveObjets() { return gEtatPreservation.niveau; }

void PreserveObjetsPartitionAvantChangement(PartitionHandle score) {
  // The switch must keep its value between an open and its close: at 0 neither touches the depth,
  // so a change in between would unbalance the count.
  if (gEtatPreservation.actif == 0) return;
  if (gEtatPreservation.niveau++ != 0) return;
  if (gEtatPreservation.sauvegarde) {
    Observateurs().incoherence("PreserveObjetsPartitionAvantChangement: reentrance");
    return;
  }
  // The observer's answer tells whether a save is held; the matching close restores nothing
  // without one.
  gEtatPreservation.sauvegarde = Observateurs().preserveObjetsPartition(score);
}

void RestaureObjetsPartitionApresChangement(PartitionHandle score) {
  if (gEtatPreservation.actif == 0) return;
  // Depth 2 falls to 1 and returns; the close that finds 1 restores.
  if (gEtatPreservation.niveau-- != 1) return;
  if (!gEtatPreservation.sauvegarde) {
    Observateurs().incoherence("RestaureObjetsPartitionApresChangement: no save");
    return;
  }
  // Cleared before the observer runs, so the save no longer counts as held during the restore.
  gEtatPreservation.sauvegarde = false;
  Observateurs().restaureObjetsPartition(score);
}

void SauveAncresObjets(PartitionHandle score) { Observateurs().sauveAncresObjets(score); }

void RestaureAncresObjets(PartitionHandle score) { Observateurs().restaureAncresObjets(score); }
