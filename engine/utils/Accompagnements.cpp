#include "engine/utils/Accompagnements.h"

#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"

// The entry's staff keeps its events until accompaniments are generated.
// Least form: the entry's staff is not refilled; output switches are not refreshed.
bool RemplitPorteeAccordeon(PartitionHandle score, int16_t entry) {
  if (score == nullptr || entry < 0 || entry >= (*score)->accompanimentCount) return false;
  const AccordeonRecord* e = reinterpret_cast<const AccordeonRecord*>(*(*score)->accompaniments);
  return e[entry].portee >= 0 && e[entry].portee < (*score)->staffCount;
}

// Least form: the entry's staff is not refilled; output switches are not refreshed.
void ActualiseSortiesPortees(PartitionHandle) {}

// Least form: no instrument waits for a sound (no sound assignment yet).
bool InstrumentsASonAttribuer(PartitionHandle) { return false; }

// Least form: no instrument waits for a sound (no sound assignment yet).
void AttribueSonsInstruments(DocumentPartition*) {}
