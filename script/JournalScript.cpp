#include "script/JournalScript.h"

#include <cstdarg>
#include <cstdio>

#include "engine/paths/FichiersApplication.h"

void LogPrintf(const char* format, ...) {
  char line[8200];
  va_list args;
  va_start(args, format);
  if (format == nullptr || std::vsnprintf(line, sizeof line, format, args) < 0) line[0] = 0;
  va_end(args);
  EcritJournal("%s", line);
}
