// Laying out a Dock bar along its edge and drawing it; the animation step and the
// transition from one layout to the next.
#pragma once

#include <cstdint>

#include "app/palettes/Dock.h"

// Allocates the bar (active), fills its groups for the current tool and lays them out.
DockBar* BuildDockBar(int32_t length, int32_t thickness, int32_t position, DockResources* resources);
void DockRedraw(DockBar* bar);
void DockRedrawCell(DockCell* cell);
// One animation step.
void DockTick(DockBar* bar);
// Animates from the bar's layout to the new one and installs it in the same bar record
// (the new record is freed).
void DockAnimateTransition(DockBar* bar, DockBar* newBar);
