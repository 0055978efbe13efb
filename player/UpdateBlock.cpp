#include "player/UpdateBlock.h"

int32_t RecalculePorteesMasquees(PartitionHandle) { return 0; }

// Least form: do nothing.
void RelacheNotesPartitionJouee() {}
// Least form: do nothing.
void RejoueNotesPartitionJouee() {}
