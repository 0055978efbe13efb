/*
 * Gives the name of a range's rhythm pattern and, through NumeroMesureMotif, the place of a
 * measure in that pattern, counted in ticks from the start of the range's first measure.
 */
#include "engine/editing/LibellesRythmes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/drawing/Accompagnements.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

const MotifRythme* Rythme(PartitionHandle score, int32_t key) { return GetRythme(score, key); }

}  // namespace

void EtiquetteRangeeRythme(PartitionHandle score, Handle list, int32_t range, int32_t measure, char* name,
                        char* position) {
  // Emptied before the checks, so that every early return leaves valid strings.
  if (name) name[0] = 0;
  if (position) position[0] = 0;
  if (score == nullptr || list == nullptr || range < 0 || range >= NbPlages(list)) return;
  const Plage p = PlagesDe(list)[range];
  const MotifRythme* r = Rythme(score, p.key);
  if (r == nullptr) return;
  if (name) std::snprintf(name, sizeof r->name, "%.*s", static_cast<int>(sizeof r->name - 1), r->name);
  if (position == nullptr || r->values[2] <= 0) return;
  // values: bar count, then the pattern's time signature.
  const int64_t bar = std::min<int64_t>(int64_t{r->values[1]} * kTicksRonde / r->values[2], INT32_MAX);
  // With values 2, 3, 4 a bar is three quarters of a whole note and the pattern lasts two such
  // bars; both products are computed in 64 bits and capped to fit int32_t.
  const int64_t length = std::min<int64_t>(int64_t{r->values[0]} * bar, INT32_MAX);
  const int64_t d = static_cast<int64_t>(GetTempsDebutMesure(score, measure)) - GetTempsDebutMesure(score, p.first);
  NumeroMesureMotif(d, static_cast<int32_t>(length), static_cast<int32_t>(bar), position);
}
