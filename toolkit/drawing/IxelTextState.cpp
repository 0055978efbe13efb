#include "toolkit/drawing/IxelTextState.h"

int16_t CachedTextFont = -1;

void ResetTextStateCaches() { CachedTextFont = -1; }
