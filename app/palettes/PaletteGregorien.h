// The plainchant palette ("Gregorien", 6019): neume shapes that set the note value, rest and
// stem of the other palettes, the two plainchant switches, flat and natural, group and ungroup.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

void InstallePaletteGregorien();
void DessineItemGregorien(int16_t item, const Rect* r, int16_t zoom);
// The switches of buttons 7 and 8 that the plainchant staves read.
bool GetTraitHorizontalNeume();
bool GetTraitVerticalNeume();
