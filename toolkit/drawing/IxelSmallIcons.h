// Small black-and-white icons: the 16 x 16 images of a 'SICN' resource.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Image count of a 'SICN' handle (32 bytes each, rows of 2 bytes); 0 for null.
int32_t CountSICNImages(Handle sicn);
// Draws image index of the handle black on white with its top-left at the packed point
// (h high, v low, as PackPoint gives it) in the current port; the drawing state is kept.
// Nothing for a null handle, an index past its images or without a current port.
void PlotSICN(Handle sicn, int16_t index, int32_t where);
