// The marker of an effect object in a range band.
#pragma once

#include "toolkit/core/IxelTypes.h"

struct ObjetFX;

// Draws the effect object's marker in the rectangle of the current port.
void DessineEffet(const ObjetFX* effect, const Rect* rect);

// Clears the record's colours and pixels and loads colour icon id into them (at most 256 colours
// and 32 x 32 pixels of 1, 2, 4 or 8 bits); false when the icon is missing or has another depth.
bool ChargeIconePalette(int16_t id, ObjetFX* fx);
