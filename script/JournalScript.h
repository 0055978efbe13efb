// The scripts' debug log.
#pragma once

// Formats one line of the debug log (printf rules).
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
