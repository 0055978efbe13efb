// The application's identity record: its name, window title, version and the
// start-up options.
#pragma once

#include <cstdint>

struct ApplicationIdentity {
  char name[256];
  char windowTitle[256];
  char version[64];
  uint8_t singleInstance;
  uint8_t translateDropPositions;
  uint8_t openDroppedFiles;
};

ApplicationIdentity* GetApplicationIdentity();
// Hands the identity to the platform layer; main calls it before the single-instance
// step. startRoutine is printed in crash reports.
void InstallApplicationIdentity(const void* startRoutine);
