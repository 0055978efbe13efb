// Engine utilities used by the score model.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

Handle DupliqueIndexEvenementsPortee(PorteeHandle staff);
void LibereIndexEvenementsPortee(PorteeHandle staff);
int16_t GetInterfaceFontNum();
void DeplacePorteeAccordeons(PartitionHandle score, int16_t oldIndex, int16_t newIndex);
void GenereAccompagnement(PartitionHandle score, int16_t a, int16_t b);
