// What the toolkit reads of the application's identity. The application
// shell installs its own at start; until then the defaults below hold.
#pragma once

#include <cstdint>

struct PlatformIdentity {
  const char* applicationName = "Vorlane Application";
  const char* windowTitle = nullptr;   // title of the display window; null: the name
  const char* version = "";
  uint8_t singleInstance = 1;          // look for another running instance
  const void* startRoutine = nullptr;  // printed in crash reports as ADDR_MAIN
  uint8_t translateDropPositions = 0;  // drop positions made relative to the display window
  uint8_t openDroppedFiles = 1;        // dropped files no window takes open as documents
};

// Copies the texts; a null text keeps the default.
void SetPlatformIdentity(const PlatformIdentity& identity);
const PlatformIdentity& GetPlatformIdentity();
