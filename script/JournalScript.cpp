#include "script/JournalScript.h"

#include <cstdarg>
#include <cstdio>

// Least form: the line goes to standard error; there is no script console to show it.
void LogPrintf(const char* format, ...) {
  char line[8200];
  va_list args;
  va_start(args, format);
  if (format == nullptr || std::vsnprintf(line, sizeof line, format, args) < 0) line[0] = 0;
  va_end(args);
  std::fprintf(stderr, "%s\n", line);
}
