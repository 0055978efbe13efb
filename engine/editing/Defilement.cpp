#include "engine/editing/Defilement.h"

// Least form: do nothing (no windows).
void AjusteDefilementHorizontal(PartitionHandle) {}
// Least form: do nothing (no windows).
void AjusteDefilementVertical(PartitionHandle) {}
