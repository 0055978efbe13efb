// Button-drawn dialog items: the theme's face of an icon button.
#pragma once

#include "toolkit/core/IxelTypes.h"

// The theme face of an icon button, pressed or not.
void DessineBoutonIcone(const Rect* r, bool pressed);
