#include "engine/prefs/EtatOutils.h"

#include "toolkit/events/IxelInputState.h"

namespace {
bool gShiftForce = false;
}

// Least form: the keyboard's Shift bits or the forced switch; no score tool sets the switch yet.
bool IsShiftDownOrForced() {
  // Left (0x200) or right (0x2000) Shift.
  return gShiftForce || (GetCurrentKeyModifiers() & 0x2200) != 0;
}

// Least form: the keyboard's Shift bits or the forced switch; no score tool sets the switch yet.
void SetShiftForce(bool on) { gShiftForce = on; }

// Least form: the keyboard's Option bits; no preference disables the option key yet.
bool IsOptionDownIfEnabled() {
  // Left (0x800) or right (0x4000) Option.
  return (GetCurrentKeyModifiers() & 0x4800) != 0;
}
