// Colour choosers of dialogs: the grid of colour cells that pops up at the mouse over a
// swatch, picks through it for RGB and packed colours, swatch drawing and the full colour
// picker with and without titles.
#pragma once

#include <cstdint>

#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

enum : int16_t {
  kGrillePalette = 128,       // the 256 palette entries, 8 rows of 10-pixel cells
  kGrillePaletteCourte = 129  // the short palette, one row of 20-pixel cells
};

// The grid at the mouse, followed while the button keeps its state. value: the current
// palette index (-1 for none), which lies under the mouse as the grid opens; true with the
// picked value (mode 129: 0 for the no-colour cell), false when no cell was picked.
// Each opening records "GrilleCouleurs left top right bottom" (global) in the draw log.
bool PopupGrilleChoix(int16_t mode, int16_t* value);
// The 256-colour grid on the colour's exact palette entry; a pick sets the colour, and
// noColour (when given) tells whether cell 0 was picked.
bool ChoisitCouleurPalette(RGBColor* color, uint8_t* noColour);
// The same on a colour packed in 32 bits.
bool ChoisitCouleurPaletteCompacte(uint32_t* packed);
// The item's rectangle painted in the colour in a hollow frame.
void DessineCaseChoix(DialogPtr dialog, int16_t item, const RGBColor* color);
// The toolkit's colour picker without title or prompt: its result (kColorPicker*).
int16_t ChoisitCouleurRGB(RGBColor* color);
// The colour picker at the mouse with the program's titles: a chosen colour enables the
// option, none or cancel clears it; true when the picker answered above 0.
bool ChoisitCouleurSouris(const char* prompt, OptionCouleur* option);
