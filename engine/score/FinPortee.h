// End time of a staff's content.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// With `flag` the played lengths of the notes count.
int32_t GetTempsFinPortee(PorteeHandle staff, int32_t flag);
