// Mapping between play time (repeats unfolded) and score time, and between
// measures and play-order positions.
#pragma once

#include <cstdint>

#include "engine/files/OrdreLecture.h"
#include "engine/score/PorteeOps.h"

int32_t MapTemps(PartitionHandle score, int32_t t);
int32_t MapTemps2(PartitionHandle score, int32_t t);
// Play-order position (or measure) that holds play time t; its offset into `offset`.
int32_t MapTempsIndex(PartitionHandle score, int32_t t, int32_t* offset);
// Play time of score time t in the first pass of its measure, or the last with `last`.
int32_t GetPositionDansMesure(PartitionHandle score, int32_t t, bool last);
// Total length of the first n play-order positions.
int32_t GetDureeMesures(PartitionHandle score, int32_t n);
int32_t GetPositionOrdreJeu(PartitionHandle score, int32_t m);
int32_t GetPositionPassageOrdreJeu(PartitionHandle score, int32_t m, int32_t k);
