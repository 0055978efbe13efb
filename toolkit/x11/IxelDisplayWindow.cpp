#include "toolkit/x11/IxelDisplayWindow.h"

// No display window is created yet.
void* GetDisplayWindowRecord() { return nullptr; }
