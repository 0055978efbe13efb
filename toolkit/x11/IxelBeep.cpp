#include "toolkit/x11/IxelBeep.h"

void SysBeep(int16_t) {}
