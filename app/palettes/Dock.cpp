#include "app/palettes/Dock.h"

// Least form: no dock, false.
bool IsDockActive() { return false; }

// Least form: no dock, false.
bool DockIsScrolling() { return false; }
