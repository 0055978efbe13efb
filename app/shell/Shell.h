// Reports of the application shell.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Formats the message, logs it and shows it once; the current operation stops.
void Collapse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs and shows a formatted report; the toolkit's report hook.
void ShowCollapse(const char* message);

// Installs the application's toolkit hooks (reports, file selector, image decoding, printable
// pages, engine settings); called first at start-up.
void InstallShellHooks();

// Internal error of a source file, with its number.
void BigBadError(const char* source, int32_t number);

// The single-document mode: no warnings are shown while it is on.
bool IsKioskModeOn();
void SetKioskMode(bool on);
