// Drawing pictures into the current port.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Draws the picture into r of the current port.
void DrawPicture(Handle picture, const Rect* r);
