// The palette dock.
#pragma once

bool IsDockActive();
// A bar of the dock still moves by kinetic scrolling.
bool DockIsScrolling();
