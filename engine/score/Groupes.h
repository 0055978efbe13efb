// Multi-staff group lookups.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

int16_t GetIndexTeteGroupe(PartitionHandle score, int16_t n);
PorteeHandle GetTeteGroupePortee(PorteeHandle staff);
