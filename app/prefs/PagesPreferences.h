// Rules of the theme, appearance, screen and dock pages of the preferences dialog.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// A font description "name,size,style": the style word "std", or "bold", "italic" and
// "underline" (style bits 1, 2, 4) run together in that order. False for an empty text or
// one without a comma.
bool LitDescriptionPolice(const char* texte, char* name, size_t size, int16_t* fontSize, int16_t* style);
void EcritDescriptionPolice(char* texte, size_t size, const char* name, int16_t fontSize, int16_t style);

// The background picture after id, one back or on: below 2000 wraps to the last, past the
// last to 2000; a picture that `exists` does not find gives 2000.
int16_t PasImageFond(int16_t id, bool previous, int16_t last, bool (*exists)(int16_t id));
// The dock button style one down or up, wrapping within 0..8.
int16_t PasBoutonDock(int16_t button, bool down);
// The dock side a click in the position item chooses (0 top, 1 left, 2 right, 3 bottom):
// within 7 pixels of the left or right edge first, then of the bottom or top; else unchanged.
int32_t PositionDockClic(const Rect& item, Point where, int32_t position);
