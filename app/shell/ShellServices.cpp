#include "app/shell/ShellServices.h"

#include <cstdio>

#include "engine/language/Messages.h"

#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "toolkit/memory/IxelMemory.h"

OptionsAffichage gOptionsAffichage = {};

// Least form: no alerts (answers keep), no undo.
bool DupliqueCiblesSaut(PartitionHandle src, PartitionHandle dst) {
  if (src == nullptr || dst == nullptr) return false;
  if ((*src)->jumpTargets == nullptr) return true;
  Handle h = IxelHandToHand((*src)->jumpTargets, FourCC("dpC1"));
  if (h == nullptr) return false;
  (*dst)->jumpTargets = h;
  return true;
}

// Least form: no alerts (answers keep), no undo.
void LibereCiblesSaut(PartitionHandle score) {
  if (score != nullptr) (*score)->jumpTargets = IxelDisposeHandle((*score)->jumpTargets);
}

// Least form: no alerts (answers keep), no undo.
void DetacheCiblesSaut(PartitionHandle score) {
  if (score != nullptr) (*score)->jumpTargets = nullptr;
}

// Without a user interface the alerts keep things as they are.
// Least form: no alerts (answers keep), no undo.
int16_t AlerteRessource(int16_t, const char*) { return 2; }
// Least form: do nothing.
void UndoLastStep(DocumentPartition*, int16_t) {}
// Least form: do nothing.
void RememberUndoStepForPart(PorteeHandle, int16_t) {}
// Least form: no alerts (answers keep), no undo.
void RememberUndoStep(DocumentPartition*, uint32_t, int16_t, int16_t) {}
// Least form: no alerts (answers keep), no undo.
void SupprimePorteesOrigine9(PartitionHandle score) { SupprimePorteesParOrigine(score, 9); }

// Least form: does nothing.
void ActiveDocument(DocumentPartition*, PorteeHandle) {}

// Least form: writes the message number and text to standard error; no alert.
void MessageStr(int16_t n) { std::fprintf(stderr, "MessageStr %d: %s\n", n, GetChaineMessage(n)); }

