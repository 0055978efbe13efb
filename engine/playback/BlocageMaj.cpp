#include "engine/playback/BlocageMaj.h"

#include "engine/hooks/EngineHooks.h"

namespace {
int16_t gNiveau = 0;
}  // namespace

void DebutBlocageMaj(PartitionHandle) { ++gNiveau; }

void FinBlocageMaj(PartitionHandle score) {
  if (gNiveau <= 0) return;
  if (--gNiveau == 0) EngineFinBlocageMajLecteur(score);
}

int16_t GetNiveauBlocageMaj() { return gNiveau; }

