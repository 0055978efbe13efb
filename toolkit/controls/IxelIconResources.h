// Colour icons and pictures read from resources.
#pragma once

#include "toolkit/core/IxelTypes.h"

// A colour icon read from a 'cicn' resource: its bounds so far (the pixel
// image is not decoded yet).
struct CIconRecord {
  Rect bounds;
};
typedef CIconRecord** CIconHandle;

// The colour icon of a 'cicn' resource (left loaded), or null when the
// resource is absent or too short to hold the icon's bounds.
CIconHandle GetCIcon(int16_t id);
void DisposeCIcon(CIconHandle icon);
// Draws colour icon id into r of the current port.
void PlotCIconID(const Rect* r, int16_t id, int16_t transform);
// The 'PICT' resource of id, or null.
Handle GetPicture(int16_t id);
// Draws the colour icon into r of the current port.
void PlotCIcon(const Rect* r, CIconHandle icon);
