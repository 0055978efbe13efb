#include "engine/prefs/EtatOutils.h"

#include "toolkit/events/IxelInputState.h"

namespace {
bool gShiftForce = false;
}

bool IsShiftDownOrForced() {
  // Left (0x200) or right (0x2000) Shift.
  return gShiftForce || (GetCurrentKeyModifiers() & 0x2200) != 0;
}

void SetShiftForce(bool on) { gShiftForce = on; }
