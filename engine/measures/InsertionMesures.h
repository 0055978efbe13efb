// The dialog that inserts measures at the selection, and merging a run of measures into one
// (the insertion itself is in engine/editing/).
//
// Public headers of engine/measures/:
//   AjusteMesures.h InsertionMesures.h
#pragma once

#include <cstdint>

#include "engine/editing/Editing.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"

// Dialog 1047 for inserting measures at the selection, then the insertion as one undo step;
// true when confirmed.
bool DialogueInsereMesures(DocumentPartition* doc);
// Dialog 1047 on the selection's measures (their count and first measure), the staves inside
// and outside the selected range and the score-level kinds; the deletion as one undo step
// (label 53). True when confirmed.
bool DialogueSupprimeMesures(DocumentPartition* doc);
// Deletes bar `bar` (from 0) of the current score on every staff with all it holds, as one undo
// step; nothing but the undo step for a bar outside the score.
void SupprimeMesureCourante(DocumentPartition* doc, int16_t bar);

// A measure range kept by a record: first and last measure numbers from 1, last 9999 up to
// the end.
struct PlageMesuresRecord {
  int16_t premiere;
  int16_t derniere;
};
static_assert(sizeof(PlageMesuresRecord) == 4);

// Merges `count` measures from `first` (clipped at the end) into `first`, whose signature
// then holds them all. Nothing when first is the last measure or beyond.
void FusionneMesures(PartitionHandle score, int16_t first, int16_t count);
// The same for a count of 2 or more and a first index of 0 or more.
void FusionneMesuresSiPlusieurs(PartitionHandle score, int16_t first, int16_t count);
// Dialog 1047 on the selection's measures, then the merge as one undo step; true on OK.
bool DialogueFusionMesures(DocumentPartition* doc);
// Before `count` measures from index `first` merge into one: the range keeps its measures
// (numbers after the run move down by count - 1, never below 1 nor the first; a last at or
// past the score's end becomes 9999).
void AjustePlageMesuresFusion(PartitionHandle score, PlageMesuresRecord* plage, int16_t first, int16_t count);
