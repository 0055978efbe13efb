// Deferred-update blocks around changes of lists that a playing score reads.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

void DebutBlocageMaj(PartitionHandle score);
void FinBlocageMaj(PartitionHandle score);
int16_t GetNiveauBlocageMaj();
// Recomputes the staves' hidden-in-view flags from their origin tags.
int32_t RecalculePorteesMasquees(PartitionHandle score);
// Releases the sounding notes of every staff of the played score, and sounds them again.
void RelacheNotesPartitionJouee();
void RejoueNotesPartitionJouee();
