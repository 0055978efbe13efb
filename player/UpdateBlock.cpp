#include "player/UpdateBlock.h"

namespace {
int16_t gNiveau = 0;
}

// Least form: the nesting counter; nothing plays, so closing the outermost block refreshes nothing.
//   `RecalculePorteesMasquees` (player/) does nothing.
void DebutBlocageMaj(PartitionHandle) { ++gNiveau; }

// Least form: the nesting counter; nothing plays, so closing the outermost block refreshes nothing.
//   `RecalculePorteesMasquees` (player/) does nothing.
void FinBlocageMaj(PartitionHandle) {
  if (gNiveau > 0) --gNiveau;
}

// Least form: the nesting counter; nothing plays, so closing the outermost block refreshes nothing.
//   `RecalculePorteesMasquees` (player/) does nothing.
int16_t GetNiveauBlocageMaj() { return gNiveau; }

int32_t RecalculePorteesMasquees(PartitionHandle) { return 0; }

// Least form: do nothing.
void RelacheNotesPartitionJouee() {}
// Least form: do nothing.
void RejoueNotesPartitionJouee() {}
