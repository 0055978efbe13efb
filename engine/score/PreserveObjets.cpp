#include "engine/score/PreserveObjets.h"

#include "engine/score/Observateurs.h"
#include "toolkit/core/IxelTypes.h"

namespace {

uint8_t gActif = 1;
int32_t gNiveau = 0;
bool gSauvegarde = false;  // the outermost save is held

}  // namespace

void SetPreserveObjetsActif(uint8_t v) { gActif = v; }

uint8_t GetPreserveObjetsActif() { return gActif; }

bool SetPreservationObjets(bool on) {
  bool old = gActif != 0;
  gActif = on ? 1 : 0;
  return old;
}

int32_t GetNiveauPreserveObjets() { return gNiveau; }

void PreserveObjetsPartitionAvantChangement(PartitionHandle score) {
  if (gActif == 0) return;
  if (gNiveau++ != 0) return;
  if (gSauvegarde) {
    Observateurs().incoherence("PreserveObjetsPartitionAvantChangement: reentrance");
    return;
  }
  gSauvegarde = Observateurs().preserveObjetsPartition(score);
}

void RestaureObjetsPartitionApresChangement(PartitionHandle score) {
  if (gActif == 0) return;
  if (gNiveau-- != 1) return;
  if (!gSauvegarde) {
    Observateurs().incoherence("RestaureObjetsPartitionApresChangement: no save");
    return;
  }
  gSauvegarde = false;
  Observateurs().restaureObjetsPartition(score);
}

void SauveAncresObjets(PartitionHandle score) { Observateurs().sauveAncresObjets(score); }

void RestaureAncresObjets(PartitionHandle score) { Observateurs().restaureAncresObjets(score); }
