// The menu bar's metrics.
#pragma once

#include <cstdint>

// Height of the menu bar in pixels.
int16_t GetMBarHeight();
