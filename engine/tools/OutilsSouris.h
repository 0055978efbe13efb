// Mouse helpers of the score tools: the hold wait, the hover look, the staff point under a
// window point; and the table of the tools the click handler calls above the engine.
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Waits while the button is down: true when held within 4 pixels of where it was for the
// double-click interval, false as soon as it moves further or on release.
bool WaitClickOrDoubleClick();
// True while the override is on or the toolkit draws a control in its mouse-over look.
bool IsDessinSurvol();
void EmpecheDessinSurvol(bool on);
// Run after a string-list popup and after a menu command; does nothing.
void ApresMenu();
