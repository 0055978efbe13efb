#include <cstdarg>
#include <cstdio>

#include "app/shell/Shell.h"
#include "toolkit/errors/IxelErrors.h"

void ShowCollapse(const char* message) { std::fprintf(stderr, "Collapse: %s\n", message ? message : ""); }

void Collapse(const char* format, ...) {
  char message[kReportMessageSize];
  va_list args;
  va_start(args, format);
  FormatReportMessage(message, sizeof message, format, args);
  va_end(args);
  ShowCollapse(message);
}

void BigBadError(const char* source, int32_t line) {
  std::fprintf(stderr, "BigBadError: %s, line %d\n", source ? source : "?", static_cast<int>(line));
}
