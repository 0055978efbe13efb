#include "engine/drawing/CadresPortees.h"

#include "toolkit/drawing/IxelPenText.h"

void PlaceCadresPortees(DocumentPartition*) {}
void InvalideGrilleAccords(PartitionHandle) {}
void SupprimeGraphiquesEvenement(PorteeHandle, int32_t) {}
void InvalideBandeauPlages(DocumentPartition*) {}
