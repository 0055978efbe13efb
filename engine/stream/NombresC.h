// Numbers in text files in the C numeric locale, whatever locale the program set.
#pragma once

#include <cstdint>

// "%.<decimals>f" of value into out (size bytes); the length written.
int32_t ReelEnTexteC(double value, int32_t decimals, char* out, int32_t size);
// strtod in the C locale; end (may be null) gets the first byte not used.
double TexteEnReelC(const char* text, const char** end);
