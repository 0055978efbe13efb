// Mapping between play time (repeats unfolded) and score time, and between
// measures and play-order positions.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/PorteeOps.h"

// One entry of the play-order table ('T099').
struct EntreeOrdreJeu {
  int32_t debutJeu;    // start of this entry in play time
  int32_t mot;         // pass: 1 for the first entry of its measure
  int32_t mesure;      // 0-based measure
  int32_t debutMesure; // start of that measure in score time
};
static_assert(sizeof(EntreeOrdreJeu) == 16);

// Measure played at position i: i without a table, -1 past the end or for a null score.
int32_t GetMesureOrdreJeu(PartitionHandle score, int32_t i);
// Entries that play the measure: 1 without a table, 0 with an empty one.
int16_t NbPassagesMesure(PartitionHandle score, int32_t measure);


int32_t MapTemps(PartitionHandle score, int32_t t);
int32_t MapTemps2(PartitionHandle score, int32_t t);
// The play-order time mapping copied for a reader on another thread: the table's entries,
// whether bar actions order it, and the measure table's starts (with the last measure's
// length) that a table without actions maps by. MapTempsCopie(copy, t) is MapTemps(score, t)
// as the score stood when copied.
struct CarteOrdreJeu {
  std::vector<EntreeOrdreJeu> entrees;
  bool actions = false;
  std::vector<int32_t> debuts;
  int64_t dureeDerniere = 0;
};
void CopieCarteOrdreJeu(PartitionHandle score, CarteOrdreJeu* out);
int32_t MapTempsCopie(const CarteOrdreJeu& carte, int32_t t);
// Play-order position (or measure) that holds play time t; its offset into `offset`.
int32_t MapTempsIndex(PartitionHandle score, int32_t t, int32_t* offset);
// Play time of score time t in the first pass of its measure, or the last with `last`.
int32_t GetPositionDansMesure(PartitionHandle score, int32_t t, bool last);
// Total length of the first n play-order positions.
int32_t GetDureeMesures(PartitionHandle score, int32_t n);
int32_t GetPositionOrdreJeu(PartitionHandle score, int32_t m);
int32_t GetPositionPassageOrdreJeu(PartitionHandle score, int32_t m, int32_t k);

// Last tick of the score in play order; tick in play time where playback starts.
int32_t GetTempsFinPartition(PartitionHandle score);
int32_t GetTempsDepartLecture(PartitionHandle score);
