#include "engine/editing/Defilement.h"

void AjusteDefilementHorizontal(PartitionHandle) {}
void AjusteDefilementVertical(PartitionHandle) {}
