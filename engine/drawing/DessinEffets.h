// The marker of an effect object in a range band.
#pragma once

#include "toolkit/core/IxelTypes.h"

struct ObjetFX;

// Draws the effect object's marker in the rectangle of the current port.
void DessineEffet(const ObjetFX* effect, const Rect* rect);
