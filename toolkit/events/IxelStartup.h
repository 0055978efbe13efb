// What the application's start asks of the platform: the connection to the display, the
// keyboard at start, the input waiting, the fatal-signal handlers and the clock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Connects to the display of $DISPLAY without a word; false when none answers, with the
// name tried (empty when DISPLAY is unset) in tried.
Boolean ConnectToDisplay(char* tried, size_t size);
// True while a Shift key is held, as the display server sees it; false without a display.
Boolean IsShiftHeldOnDisplay();
// Opens the display window (when enable) with the identity's title, and its menu bar.
void InstallWindowHooks(Boolean enable);
// At the end of the run: the display window's place kept for the next start, and the run
// noted as ended normally.
void CloseApplicationWindow();
// Reads the input that arrived (one pump of the platform's events).
void PumpPendingInput();
// Installs the fatal-signal handlers: the report goes to emergency (which may do only
// async-signal-safe work) and the user is told.
void InstallCrashHandlers(void (*emergency)(const char* report));
// What sends a crash report the user agreed to send (null: an HTTPS form post to url).
void InstallCrashReportSender(bool (*sender)(const char* url, const char* body));
// The scrap's exchange with the X clipboard on focus changes (in when the program gains the
// focus, out when it loses it); null: nothing is exchanged.
void InstallClipboardExchange(void (*in)(), void (*out)());
// Milliseconds of the platform's monotonic clock.
uint64_t ElapsedMilliseconds();
