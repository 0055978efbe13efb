// Palette placement: a palette is kept on its screen's usable area (and snapped to its
// neighbours while "PaletteMagnetique" is on), the help palette's corner place.
#pragma once

#include "app/palettes/ListePalettes.h"
#include "toolkit/core/IxelTypes.h"

// The content rectangle r moved into area (aligned on its top-left when larger).
Rect GardePaletteDansZone(const Rect* r, const Rect* area);
// The palette's content rectangle snapped against its magnetic neighbours: frame is its frame
// rectangle (content and frame), others and othersPos the neighbours' frames and content
// rectangles in list order; a neighbour within 10 pixels of the frame (or under it) takes
// it above, below, left or right, edges aligned within 10. With desktop, the frame is first
// kept on it. The new content rectangle.
Rect AimantePosition(const Rect* position, const Rect* frame, const Rect* others, const Rect* othersPos,
                     int32_t count, const Rect* desktop);
// The same for rectangles without a frame.
Rect AimanteRect(const Rect* r, const Rect* others, int32_t count);
// Never snapped nor snapped against: 6007, 6008, 6010, 6011, 6016, 6022, 6025, 6027, 6029,
// 6030 and the user palettes.
bool EstPaletteMagnetique(int16_t id);
void AimantePalette(PaletteRecord* palette);
// The help palette at the bottom-left corner of the main screen's usable area.
void PlaceAideEnBasAGauche(PaletteRecord* palette);
