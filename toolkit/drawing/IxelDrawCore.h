// Drawing-core calls used by the core services.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

typedef void* GrafPtr;

void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);

// Double-click time in ticks.
uint32_t GetDblTime();
// Interface zoom in percent (100 when none is set).
int32_t GetDisplayScalePercent();
void SetDisplayScalePercent(int32_t percent);
