// Text mode of the toolkit.
#pragma once

#include "toolkit/core/IxelTypes.h"

// True when the toolkit works with UTF-16 text and UTF-8 file names.
Boolean IsUnicodeTextMode();
// True when the interface can show the text (length bytes) as it stands: valid UTF-8;
// in the 8-bit mode also only characters below U+0100. An empty text always passes.
Boolean TexteAffichableInterface(const char* text, int32_t length, Boolean unicodeMode);
