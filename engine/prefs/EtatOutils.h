// Modifier state as the score tools see it.
#pragma once

// True when Shift is down or a score tool forces the Shift state.
bool IsShiftDownOrForced();
// A score tool forces the Shift state on (true) or gives it back to the keyboard.
void SetShiftForce(bool on);
// True when the option key is down and its use is enabled.
bool IsOptionDownIfEnabled();
