// Palette placement: a palette is kept on its screen's usable area (and snapped to its
// neighbours while "PaletteMagnetique" is on), the help palette's corner place.
#pragma once

#include "app/palettes/ListePalettes.h"
#include "toolkit/core/IxelTypes.h"

// The content rectangle r moved into area (aligned on its top-left when larger).
Rect GardePaletteDansZone(const Rect* r, const Rect* area);
// r moved to end frame to frame with a neighbour within 8 pixels (tops or lefts aligned
// within 10); others holds count rectangles.
Rect AimanteRect(const Rect* r, const Rect* others, int32_t count);
void AimantePalette(PaletteRecord* palette);
// The help palette at the bottom-left corner of the main screen's usable area.
void PlaceAideEnBasAGauche(PaletteRecord* palette);
