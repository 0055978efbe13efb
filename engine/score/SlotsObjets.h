// Object slots of a staff, as far as the events release them.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Marks slot i free and frees its mark list.
void MarqueObjetLibre(PorteeHandle staff, int32_t i);
