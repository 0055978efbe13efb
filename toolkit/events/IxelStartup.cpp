/*
 * Forwards the application's start and end requests to the platform layer, one call for each
 * function, and keeps no state here, so results and failures reach the caller just as the platform
 * gives them.
 */
#include "toolkit/events/IxelStartup.h"

#include "toolkit/platform/IxelCrashHandler.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/PlatformTimer.h"

Boolean ConnectToDisplay(char* tried, size_t size) { return OpenPlatformDisplay(tried, size); }

Boolean IsShiftHeldOnDisplay() { return IsPlatformShiftDown(); }

void InstallWindowHooks(Boolean enable) { OpenDisplayWindow(enable); }

void CloseApplicationWindow() { SaveDisplayWindowArea(); }

void PumpPendingInput() { X11PumpEvents(); }

// The mode is fixed here: callers choose the emergency routine, not whether the user is told.
void InstallCrashHandlers(void (*emergency)(const char* report)) { SetCrashHandler(emergency, kCrashTellUser); }

void InstallCrashReportSender(bool (*sender)(const char* url, const char* body)) { SetCrashReportSender(sender); }

void InstallClipboardExchange(void (*in)(), void (*out)()) { SetScrapExchangeHooks(in, out); }

uint64_t ElapsedMilliseconds() { return GetMilliseconds(); }
