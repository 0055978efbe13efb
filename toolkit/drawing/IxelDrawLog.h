// A record of the drawing calls that draw no pixels yet: calls on float ports (the
// anti-aliased renderer is not built), calls made without a current port, text, and
// every call while a picture is open; one line each, so callers can be checked.
#pragma once

#include <cstdint>

// Appends one formatted line (a newline is added).
void IxelDrawLogAppend(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The lines recorded since the last clear ("" when none).
const char* IxelDrawLogText();
void IxelDrawLogClear();
// A routine that also receives every line (the open picture), or none.
void SetDrawLogRecorder(void (*recorder)(const char* line));
