#include "engine/score/ReglagesMarques.h"

#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

void StyleDefautMarque(TextStyleRecord* s) {
  *s = TextStyleRecord{};
  s->font = 20;
  s->face = 129;
  s->size = 24;
}

void InitReglagesMarques(PartitionHandle score) {
  if (score == nullptr) return;
  ReglagesMarquesTexte& m = (*score)->textMarks;
  m.automatique = 1;
  m.mode = 'A';
  m.encadre = 1;
  StyleDefautMarque(&m.style);
  m.decalageH = 0;
  m.decalageV = -8;
}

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
