#include "engine/playback/BlocageMaj.h"

#include "engine/hooks/EngineHooks.h"

namespace {
int16_t gNiveau = 0;
}  // namespace

// Least form: the nesting counter; nothing plays, so no player registers for the close of the
//   outermost block. `RecalculePorteesMasquees` (player/) does nothing.
void DebutBlocageMaj(PartitionHandle) { ++gNiveau; }

// Least form: the nesting counter; nothing plays, so no player registers for the close of the
//   outermost block. `RecalculePorteesMasquees` (player/) does nothing.
void FinBlocageMaj(PartitionHandle score) {
  if (gNiveau <= 0) return;
  if (--gNiveau == 0) EngineFinBlocageMajLecteur(score);
}

// Least form: the nesting counter; nothing plays, so no player registers for the close of the
//   outermost block. `RecalculePorteesMasquees` (player/) does nothing.
int16_t GetNiveauBlocageMaj() { return gNiveau; }

