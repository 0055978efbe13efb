#include "app/palettes/Palettes.h"

bool OptionPaletteTablature() { return false; }
uint8_t StyleCourantPaletteNotes() { return 0; }
