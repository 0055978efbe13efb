#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/x11/IxelErrorBox.h"

namespace {
std::atomic<bool> gShowing{false};
}

void IxelErreur(const char* format, ...) {
  char message[8200];
  message[0] = 0;
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
  }
  std::printf("IxelErreur:[%s]\n", message);
  std::fflush(stdout);
  // A report raised while another one is on screen is only printed.
  if (gShowing.exchange(true)) return;
  ShowErrorBox(message);
  gShowing.store(false);
}
