#include "engine/chords/GrilleAccords.h"

#include <algorithm>
#include <cstring>

#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr char kAccordVide[] = "...";

}  // namespace

// Least form: nothing / false.
void ActiveReglagesAccordsPartition(PartitionHandle) {}

// A cell is in use when it holds more than one slot or a slot that is not the empty one.
int32_t DerniereCelluleGrille(PartitionHandle score) {
  if (score == nullptr) return 0;
  PartieAccord vide{};
  InitAccordGrille(&vide);
  for (int32_t i = (*score)->chordGridCount - 1; i >= 0; --i) {
    const CaseGrille* c = GetCaseGrille(score, i);
    if (c == nullptr) continue;
    if (c->count > 1) return i;
    const int32_t n = std::clamp<int32_t>(c->count, 1, kMaxAccordsCase);
    for (int32_t k = 0; k < n; ++k) {
      PartieAccord slot = c->chords[k];
      if (!MemeAccordGrille(&slot, &vide)) return i;
    }
  }
  return 0;
}
// Least form: does nothing; the grid's cells are not transposed.
void TransposeGrilleAccords(PartitionHandle, int16_t, int16_t, int16_t, const ArmureRecord*) {}


CaseGrille* GetCaseGrille(PartitionHandle score, int32_t i) {
  if (score == nullptr || (*score)->chordGrid == nullptr || i < 0 || i >= (*score)->chordGridCount) return nullptr;
  return HandleData<CaseGrille>((*score)->chordGrid) + i;
}

void InitAccordGrille(PartieAccord* a) {
  std::memcpy(a->name, kAccordVide, sizeof kAccordVide);
  // The five chord values 767, 0, 2, 0, 2: root and accidental bytes, then the four degrees.
  a->RootNote = 2;
  a->Accidental = 0xFF;
  a->Third = 0;
  a->Seventh = 2;
  a->Fifth = 0;
  a->Ninth = 2;
  a->Octave = 4;
  a->Inversion = 0;
}

bool MemeAccordGrille(const PartieAccord* a, const PartieAccord* b) {
  return std::strncmp(a->name, b->name, 16) == 0 && a->RootNote == b->RootNote &&
         a->Accidental == b->Accidental && a->Third == b->Third && a->Seventh == b->Seventh &&
         a->Fifth == b->Fifth && a->Ninth == b->Ninth && a->User == b->User && a->Octave == b->Octave &&
         a->Inversion == b->Inversion;
}
