// Accompaniment staves and the staves' output switches.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Refills the staff generated for accompaniment entry n; false when it cannot.
bool RemplitPorteeAccordeon(PartitionHandle score, int16_t entry);
// Refreshes the staves' output switches.
void ActualiseSortiesPortees(PartitionHandle score);

// True when an instrument of the score still needs its sound; assigns the pending sounds.
bool InstrumentsASonAttribuer(PartitionHandle score);
void AttribueSonsInstruments(DocumentPartition* doc);
