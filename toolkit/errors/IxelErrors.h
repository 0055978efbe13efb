// The toolkit's last-resort error report.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Formats the message (printf rules, at most 8199 characters), prints
// "IxelErreur:[message]" on the standard output and shows it in the platform's
// error box, unless a report is already being shown. Callable from any thread.
void IxelErreur(const char* format, ...) __attribute__((format(printf, 1, 2)));
