/*
 * Fills a score's text mark settings with defaults, and copies, frees or detaches the handle that
 * holds its jump targets.
 */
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

Handle CopieCibles(PartitionHandle score) {
  if (score == nullptr || (*score)->jumpTargets == nullptr) return nullptr;
  return IxelHandToHand((*score)->jumpTargets, FourCC("dpC1"));
}

void LibereCibles(PartitionHandle score) {
  if (score != nullptr) (*score)->jumpTargets = IxelDisposeHandle((*score)->jumpTargets);
}

void OublieCibles(PartitionHandle score) {
  // The block stays allocated for the record that still shares it; disposing of it here would
  // leave that record with a dangling handle.
  if (score != nullptr) (*score)->jumpTargets = nullptr;
}
