#include "engine/prefs/Interruption.h"

bool UserAbortRequested() { return false; }
