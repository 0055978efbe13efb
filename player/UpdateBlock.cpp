#include "player/UpdateBlock.h"

int32_t RecalculePorteesMasquees(PartitionHandle) { return 0; }

void RelacheNotesPartitionJouee() {}
void RejoueNotesPartitionJouee() {}
