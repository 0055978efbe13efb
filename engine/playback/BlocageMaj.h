// Deferred-update blocks around changes of lists that a playing score reads: a nesting
// counter; the player is told when the outermost block closes.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

void DebutBlocageMaj(PartitionHandle score);
// An extra close does not go below 0.
void FinBlocageMaj(PartitionHandle score);
int16_t GetNiveauBlocageMaj();

// Called with the score when the outermost block closes; null for none.
void SetFinBlocageMajLecteur(void (*fin)(PartitionHandle score));
