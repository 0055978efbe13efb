// The play-order table of a score as the score files keep it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// One entry of the play-order table ('T099').
struct EntreeOrdreJeu {
  int32_t debutJeu;    // start of this pass in play time
  int32_t mot;
  int32_t mesure;      // written measure
  int32_t debutMesure; // start of that measure in score time
};
static_assert(sizeof(EntreeOrdreJeu) == 16);

// Measure played at position i: i without a table, -1 past the end or for a null score.
int32_t GetMesureOrdreJeu(PartitionHandle score, int32_t i);
