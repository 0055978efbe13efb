#include "engine/chords/GrilleAccords.h"

void ActiveReglagesAccordsPartition(PartitionHandle) {}
int32_t DerniereCelluleGrille(PartitionHandle) { return 0; }
bool EstPartieMotifGrattage(PorteeHandle) { return false; }

void TransposeGrilleAccords(PartitionHandle, int16_t, int16_t, int16_t, const ArmureRecord*) {}

void TransposeAccordsTemps(PartitionHandle, int32_t, int32_t, int32_t, int16_t, int16_t,
                           const ArmureRecord*) {}
