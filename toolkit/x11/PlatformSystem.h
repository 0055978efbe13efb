// Small system queries of the X11 back end.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

enum : OSType { kGestaltFindFolder = 1 };

// Selector 1 answers 1: folders can be located.
OSErr Gestalt(OSType selector, int32_t* response);

// Runs the platform's font chooser on a font name (buffer of 256), size and style;
// true when the user chose a font.
Boolean RunFontChooser(char* fontName, int16_t* fontSize, int16_t* fontStyle);
