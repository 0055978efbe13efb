// The scripts' debug log.
#pragma once

// Formats one line of the debug log (printf rules).
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where the lines also go (the program's log window); null: the debug log alone.
void SetScriptLogSink(void (*sink)(const char* line));
