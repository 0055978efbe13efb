// PNG file images of pixel buffers (the screen capture).
#pragma once

#include "toolkit/core/IxelTypes.h"

struct KelvoDrawArea;

// A handle holding the PNG file of a 3- or 4-byte area (opaque RGB), with a "Comment"
// text chunk for text and one for each non-empty further text; null on failure.
Handle EncodePortAsPNG(const KelvoDrawArea* area, const char* text, const char* text1,
                       const char* text2, const char* text3);
