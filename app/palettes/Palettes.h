// Palette settings read by the score model.
#pragma once

#include <cstdint>

// The tablature palette's option is on.
bool OptionPaletteTablature();
// The note palette's current style (bit 0x80: none chosen).
uint8_t StyleCourantPaletteNotes();
