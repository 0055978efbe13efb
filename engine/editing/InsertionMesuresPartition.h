// Inserting measures into a score, with everything anchored after them moving on.
#pragma once

#include <cstdint>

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

// The accompaniments matrix's ranges under measure edits: moved after inserted measures,
// cut out with removed ones (the inner ones of a merged run: all but the first), cleared
// over first..last; a running playback restarts.
void InsereMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count, int32_t direction);
void SupprimeMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count);
void SupprimeMesuresAccompagnementsInterieures(PartitionHandle score, int32_t at, int32_t count);
void EffaceAccompagnements(PartitionHandle score, int32_t first, int32_t last);
