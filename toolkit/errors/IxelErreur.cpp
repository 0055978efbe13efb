#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "toolkit/core/IxelHooks.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {
// Stays across resets: it follows a box on screen.
std::atomic<bool> gShowing{false};
}

void FormatReportMessage(char* out, size_t size, const char* format, va_list args) {
  if (size == 0) return;
  out[0] = 0;
  if (format && std::vsnprintf(out, size, format, args) < 0) out[0] = 0;
}

void IxelCollapse(const char* format, ...) {
  char message[kReportMessageSize];
  va_list args;
  va_start(args, format);
  FormatReportMessage(message, sizeof message, format, args);
  va_end(args);
  IxelHooks().collapse(message);
}

void IxelDebugTrace(const char* format, ...) {
  char message[kReportMessageSize];
  va_list args;
  va_start(args, format);
  FormatReportMessage(message, sizeof message, format, args);
  va_end(args);
  IxelHooks().debugTrace(message);
}

void IxelErreur(const char* format, ...) {
  char message[kReportMessageSize];
  va_list args;
  va_start(args, format);
  FormatReportMessage(message, sizeof message, format, args);
  va_end(args);
  std::printf("IxelErreur:[%s]\n", message);
  std::fflush(stdout);
  // A report raised while another one is on screen is only printed.
  if (gShowing.exchange(true)) return;
  ShowErrorBoxHook(message);
  gShowing.store(false);
}
