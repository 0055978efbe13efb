/*
 * Reads horizontal note offsets from the measure table of the current view, after asking for a
 * recalculation of the score. Both getters fall back to DocToScreen(16) when the score is null or
 * the table has no entry for the measure.
 */
#include "engine/score/GeometrieMesures.h"

#include "engine/layout/PageLayout.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The smaller of the stored count and the records that fit in the handle, so an index below it
// stays inside the block.
int32_t NbEntrees(PartitionHandle score, Handle table) {
  if (table == nullptr) return 0;
  int32_t tenues = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  int32_t c = (*score)->measureTableCount;
  return c < tenues ? c : tenues;
}

const MesureRecord* EntreeVue(PartitionHandle score, int32_t n) {
  Handle table = GetMiseEnPageVue(score);
  if (table == nullptr || n < 0 || n >= NbEntrees(score, table)) return nullptr;
  return reinterpret_cast<const MesureRecord*>(*table) + n;
}

}  // namespace

int32_t GetDecalageNotesMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return DocToScreen(16);
  RecalculePartition(score, 1);
  const MesureRecord* m = EntreeVue(score, n);
  return m ? static_cast<int16_t>(m->decalageNotes) : DocToScreen(16);
}

int32_t GetDecalageNotesApresEntete(PartitionHandle score, int32_t n) {
  if (score == nullptr) return DocToScreen(16);
  RecalculePartition(score, 1);
  const MesureRecord* m = EntreeVue(score, n);
  return m ? m->decalageNotes - m->largeurZoneDebut : DocToScreen(16);
}
