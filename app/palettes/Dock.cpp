#include "app/palettes/Dock.h"

bool IsDockActive() { return false; }
