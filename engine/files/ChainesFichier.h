// Strings of the score files read in their current form.
#pragma once

#include <cstdint>

// ReadString, then a styled text's block rebuilt in the current form (files from 2336
// on) or an old 8-bit text converted to UTF-8.
bool ReadStringNormalisee(char* buffer, int32_t size);
