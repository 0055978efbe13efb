// The score view's mouse tools: note insertion and modification at the point, time-range
// selection, listening and zoom, as the score view's dispatcher calls them.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Installs the tools in the dispatcher's table (at start-up).
void InstalleOutilsPartition();
