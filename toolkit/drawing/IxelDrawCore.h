// Drawing-core calls used by the core services.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"

// Double-click time in ticks.
uint32_t GetDblTime();
