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
void UndoLastStep(DocumentPartition*, int16_t) {}
void RememberUndoStepForPart(PorteeHandle, int16_t) {}
void RememberUndoStep(DocumentPartition*, uint32_t, int16_t, int16_t) {}
void SupprimePorteesOrigine9(PartitionHandle score) { SupprimePorteesParOrigine(score, 9); }

void ActiveDocument(DocumentPartition*, PorteeHandle) {}

void MessageStr(int16_t n) { std::fprintf(stderr, "MessageStr %d: %s\n", n, GetChaineMessage(n)); }

