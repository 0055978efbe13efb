// Deferred-update blocks around changes of lists that a playing score reads: a nesting
// counter; the player is told when the outermost block closes.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

void DebutBlocageMaj(PartitionHandle score);
// An extra close does not go below 0.
void FinBlocageMaj(PartitionHandle score);
int16_t GetNiveauBlocageMaj();
// When the outermost block closes the player is told through EngineFinBlocageMajLecteur
// (engine/hooks/EngineHooks.h).
