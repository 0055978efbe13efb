#include "engine/chords/GrilleAccords.h"

#include <algorithm>

#include "engine/drawing/GrilleAccords.h"
#include "engine/score/Score.h"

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
// Least form: do nothing; the grid's cells and the staves' chord symbols are not transposed (no
//   chord-name transposition yet).
void TransposeGrilleAccords(PartitionHandle, int16_t, int16_t, int16_t, const ArmureRecord*) {}

// Least form: do nothing; the grid's cells and the staves' chord symbols are not transposed (no
//   chord-name transposition yet).
void TransposeAccordsTemps(PartitionHandle, int32_t, int32_t, int32_t, int16_t, int16_t,
                           const ArmureRecord*) {}
