#include "app/shell/ShellServices.h"

#include <cstdio>

#include "engine/language/Messages.h"

#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "toolkit/memory/IxelMemory.h"

OptionsAffichage gOptionsAffichage = {};

bool DupliqueCiblesSaut(PartitionHandle src, PartitionHandle dst) {
  if (src == nullptr || dst == nullptr) return false;
  if ((*src)->jumpTargets == nullptr) return true;
  Handle h = IxelHandToHand((*src)->jumpTargets, FourCC("dpC1"));
  if (h == nullptr) return false;
  (*dst)->jumpTargets = h;
  return true;
}

void LibereCiblesSaut(PartitionHandle score) {
  if (score != nullptr) (*score)->jumpTargets = IxelDisposeHandle((*score)->jumpTargets);
}

void DetacheCiblesSaut(PartitionHandle score) {
  if (score != nullptr) (*score)->jumpTargets = nullptr;
}

// Without a user interface the alerts keep things as they are.
int16_t AlerteRessource(int16_t, const char*) { return 2; }
namespace {
bool gReponseConfirmation = true;
int16_t gDernierMessageConfirme = 0;
}  // namespace

bool ConfirmeMessage(int16_t message) {
  gDernierMessageConfirme = message;
  return gReponseConfirmation;
}

bool ConfirmeMessageFenetreDevant(int16_t message) {
  gDernierMessageConfirme = message;
  return gReponseConfirmation;
}

void SetReponseConfirmation(bool answer) {
  gReponseConfirmation = answer;
  gDernierMessageConfirme = 0;
}
int16_t GetDernierMessageConfirme() { return gDernierMessageConfirme; }
void UndoLastStep(DocumentPartition*, int16_t) {}
void RememberUndoStepForPart(PorteeHandle, int16_t) {}
void RecalculeDocument(DocumentPartition*) {}
void RafraichitDock(int16_t, int16_t) {}
void RememberUndoStep(DocumentPartition*, uint32_t, int16_t, int16_t) {}
int32_t DessineLigneAccords(PorteeHandle, int32_t, int32_t, int32_t) { return 1; }
void SupprimePorteesOrigine9(PartitionHandle score) { SupprimePorteesParOrigine(score, 9); }
void RegenerePorteesOrigine9(PartitionHandle, int16_t) {}

void LibelleAnnulationEvenement(PorteeHandle, int32_t) {}
void RedessineApresEditionPortee(DocumentPartition*, PorteeHandle, int16_t) {}
void ActiveDocument(DocumentPartition*, PorteeHandle) {}

void MessageStr(int16_t n) { std::fprintf(stderr, "MessageStr %d: %s\n", n, GetChaineMessage(n)); }

