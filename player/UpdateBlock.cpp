#include "player/UpdateBlock.h"

namespace {
int16_t gNiveau = 0;
}

void DebutBlocageMaj(PartitionHandle) { ++gNiveau; }

void FinBlocageMaj(PartitionHandle) {
  if (gNiveau > 0) --gNiveau;
}

int16_t GetNiveauBlocageMaj() { return gNiveau; }

int32_t RecalculePorteesMasquees(PartitionHandle) { return 0; }

void RelacheNotesPartitionJouee() {}
void RejoueNotesPartitionJouee() {}
