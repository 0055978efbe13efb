// Audible beep.
#pragma once

#include <cstdint>

void SysBeep(int16_t ticks);
