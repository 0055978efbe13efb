// Inserting measures into a score, with everything anchored after them moving on, and
// merging a run of measures into one.
//
// Public headers of engine/editing/measures/:
//   InsertionMesures.h
#pragma once

#include <cstdint>

#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"

// What moves along with inserted measures.
enum : uint16_t {
  InsertionEvenements = 0x0001,     // measure rests on the staves (audio tracks shifted)
  InsertionTextes = 0x0002,
  InsertionDiagrammes = 0x0010,
  InsertionGraphiques = 0x0020,
  InsertionNuances = 0x0040,
  InsertionEffets = 0x0080,
  InsertionActions = 0x0200,        // bar actions
  InsertionReglages = 0x0800,       // staff settings entries after the first
  InsertionGrille = 0x1000,         // per-measure chord grid cells
  InsertionPlages0 = 0x2000,        // accompaniment ranges
  InsertionPlages1 = 0x4000,        // rhythm ranges
  InsertionTout = 0xFFFF,
};

// Message shown when the score would hold more measures than it may.
constexpr int16_t kMessageTropDeMesures = 264;

// Inserts n measures before measure `at` (clamped to the measure count: 9999 appends).
// With `nouvelles` they take `signature` (numerator/denominator; a zero counts as a whole
// note per measure) and every staff and object moves; otherwise they copy the n measures
// from `at` and `selectionnees`/`autres` choose the staves inside/outside the selected
// staff range. `avecEntrees` inserts the measure-table entries. The score is recomputed in
// every case. Returns the number of measures inserted (0 when none).
int16_t InsereMesures(PartitionHandle score, int16_t at, int16_t n, bool nouvelles,
                      const int16_t* signature, bool selectionnees, bool autres, uint16_t flags,
                      bool avecEntrees);

// Dialog 1047 for inserting measures at the selection, then the insertion as one undo step;
// true when confirmed.
bool DialogueInsereMesures(DocumentPartition* doc);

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

// Headers of this module that its callers outside reach through this one:
#include "engine/editing/measures/AjusteMesures.h"

// The accompaniments matrix's ranges under measure edits: moved after inserted measures,
// cut out with removed ones (the inner ones of a merged run: all but the first), cleared
// over first..last; a running playback restarts.
void InsereMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count, int32_t direction);
void SupprimeMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count);
void SupprimeMesuresAccompagnementsInterieures(PartitionHandle score, int32_t at, int32_t count);
void EffaceAccompagnements(PartitionHandle score, int32_t first, int32_t last);
