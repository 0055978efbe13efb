#include "engine/layout/VuePixels.h"

#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"

namespace {

const MesureRecord* Mesures(PartitionHandle score, int32_t* count) {
  *count = score ? NbEntreesTableMesures(score) : 0;
  return *count > 0 ? reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0])
                    : nullptr;
}

constexpr int32_t kUnitesRonde = 160;

}  // namespace

int32_t PixelToTime(PartitionHandle score, int32_t x) {
  int32_t c;
  const MesureRecord* m = Mesures(score, &c);
  if (m == nullptr) return static_cast<int32_t>(static_cast<int64_t>(x) * kTicksRonde / kUnitesRonde);
  int32_t n = 0;
  while (n + 1 < c && m[n + 1].xDebut <= x) ++n;
  const MesureRecord& e = m[n];
  int32_t debut = GetTempsDebutMesure(score, n);
  int64_t dx = x - e.xDebut - e.decalageNotes;
  if (dx < 0) return debut;
  if (e.largeurNotes <= 0) return debut;
  return debut + static_cast<int32_t>(dx * GetDureeMesure(score, n) / e.largeurNotes);
}
