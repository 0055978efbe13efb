#include "engine/prefs/Interruption.h"

// Least form: always false (no keyboard polling).
bool UserAbortRequested() { return false; }
