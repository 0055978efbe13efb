#include "engine/drawing/CadresPortees.h"

#include "toolkit/drawing/IxelPenText.h"

void PlaceCadresPortees(DocumentPartition*) {}
void InvalideBandeauPlages(DocumentPartition*) {}
