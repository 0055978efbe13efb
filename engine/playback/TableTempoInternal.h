// The three sources of the tempo table, applied to the score's current table.
#pragma once

#include <vector>

#include "engine/playback/TableTempo.h"

struct MarqueTempoEntree {
  int32_t debut, fin;  // fin = debut for a constant mark
  float tempo;
  int16_t p1, p2;      // intermediate percentages, -1 when not gradual
};

struct FermateEntree {
  int32_t debut, fin;
  int32_t facteur;  // 10000 / fermata length, 25 for a length of 0
};

void AppliqueMarquesTempo(PartitionHandle score, std::vector<MarqueTempoEntree> marques);
void AppliqueFermates(PartitionHandle score, std::vector<FermateEntree> fermates);
