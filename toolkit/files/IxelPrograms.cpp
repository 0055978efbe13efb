#include "toolkit/files/IxelPrograms.h"

#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/PlatformSystem.h"

Ptr RunCommandOutput(int32_t timeLimitMs, const char* const* argv, int* status) {
  return ReadCommandOutputStatus(timeLimitMs, argv, status);
}

void GetMachineDescription(char* out, size_t size) { GetSystemDescription(out, size); }
