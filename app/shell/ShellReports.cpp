#include <cstdarg>
#include <cstdio>

#include "app/shell/Shell.h"

void Collapse(const char* format, ...) {
  char message[8200];
  message[0] = 0;
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
  }
  std::fprintf(stderr, "Collapse: %s\n", message);
}

void BigBadError(const char* source, int32_t line) {
  std::fprintf(stderr, "BigBadError: %s, line %d\n", source ? source : "?", static_cast<int>(line));
}

namespace {
bool gKiosque = false;
}

bool IsKioskModeOn() { return gKiosque; }
void SetKioskMode(bool on) { gKiosque = on; }
