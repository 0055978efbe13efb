// Theme brushes: a brush made the port's pen or background (its cell tiled, or its
// colour), the pattern cache, window backgrounds and the paper background constant.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct IxelWindowRecord;

enum : int16_t { kThemeBrushFirst = -3, kThemeBrushLast = 103 };

// False for a brush outside -3..103.
Boolean IxelSetThemePenBrush(int16_t brush);
Boolean IxelSetThemeBackBrush(int16_t brush);
Boolean IxelSetWindowThemeBackground(IxelWindowRecord* window, int16_t brush, Boolean update);
// Disposes every cached pattern; the next use of each brush rebuilds it.
void IxelFreeThemeBrushCache();
// 33 (black) in dark mode, else 30 (white).
int16_t GetThemeBackColorConst();
