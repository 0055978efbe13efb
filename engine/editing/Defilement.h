// Scroll ranges of the windows showing a score.
#pragma once

#include "engine/score/PorteeOps.h"

void AjusteDefilementHorizontal(PartitionHandle score);
void AjusteDefilementVertical(PartitionHandle score);
