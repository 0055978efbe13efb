// Brackets around changes of a score: the played score's bracket belongs to the player
// (engine/playback installs it); a score that does not play keeps its own upkeep, once per
// outermost bracket.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

void DebutBlocageMaj(PartitionHandle score);
void FinBlocageMaj(PartitionHandle score);
// The open brackets of the played score.
int16_t GetNiveauBlocageMaj();

// The player's bracket: each answers false when the score is not the one played.
struct BlocageJeu {
  bool (*debut)(PartitionHandle score);
  bool (*fin)(PartitionHandle score);
  int16_t (*niveau)();
};
void InstalleBlocageJeu(const BlocageJeu& b);
