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

// The internal-error report, logged; the modal alert 138 is still missing.
void BigBadError(const char* source, int32_t number) {
  std::fprintf(stderr, "Fichier '%s' : erreur %d\n", source ? source : "?", static_cast<int>(number));
}

namespace {
bool gKiosque = false;
}

bool IsKioskModeOn() { return gKiosque; }
void SetKioskMode(bool on) { gKiosque = on; }
