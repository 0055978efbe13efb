#include "engine/chords/GrilleAccords.h"

void ActiveReglagesAccordsPartition(PartitionHandle) {}
int32_t DerniereCelluleGrille(PartitionHandle) { return 0; }
bool EstPartieMotifGrattage(PorteeHandle) { return false; }
