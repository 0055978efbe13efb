#include "toolkit/drawing/IxelDrawCore.h"

#include "toolkit/clock/IxelClock.h"

namespace {
GrafPtr gCurrentPort = nullptr;
int32_t gScalePercent = 100;
}  // namespace

void GetPort(GrafPtr* port) {
  if (port != nullptr) *port = gCurrentPort;
}

void SetPort(GrafPtr port) { gCurrentPort = port; }

uint32_t GetDblTime() { return GetPlatformDblTime(); }

int32_t GetDisplayScalePercent() { return gScalePercent; }

void SetDisplayScalePercent(int32_t percent) { gScalePercent = percent > 0 ? percent : 100; }
