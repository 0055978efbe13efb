#include "engine/utils/Accompagnements.h"

#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"

// The entry's staff keeps its events until accompaniments are generated.
// Least form: the entry's staff is not refilled; output switches are not refreshed.
bool RemplitPorteeAccordeon(PartitionHandle score, int16_t entry) {
  if (score == nullptr || entry < 0 || entry >= (*score)->accompanimentCount) return false;
  const AccompagnementRecord* e = reinterpret_cast<const AccompagnementRecord*>(*(*score)->accompaniments);
  return e[entry].generatedStaff >= 0 && e[entry].generatedStaff < (*score)->staffCount;
}

// Least form: the entry's staff is not refilled; output switches are not refreshed.
void ActualiseSortiesPortees(PartitionHandle) {}

// Least form: no instrument waits for a sound (no sound assignment yet).
bool InstrumentsASonAttribuer(PartitionHandle) { return false; }

// Least form: no instrument waits for a sound (no sound assignment yet).
void AttribueSonsInstruments(DocumentPartition*) {}
