// A record of the drawing calls made while no port draws: each stand-in that
// would draw appends one line, so callers can be checked against what they drew.
#pragma once

#include <cstdint>

// Appends one formatted line (a newline is added).
void IxelDrawLogAppend(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The lines recorded since the last clear ("" when none).
const char* IxelDrawLogText();
void IxelDrawLogClear();
