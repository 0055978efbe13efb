#include "app/palettes/Palettes.h"

bool OptionPaletteTablature() { return false; }

uint8_t OptionPalette27 = 0;
uint8_t StyleCourantPaletteNotes() { return 0; }
