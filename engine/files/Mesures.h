// Measure numbering and repeat structure of a loaded or edited score.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

void RecalculeTableMesures(PartitionHandle score, int16_t flag);
// The same, then the tempo palette shown again.
void RecalculeMesuresEtAffichage(PartitionHandle score);
