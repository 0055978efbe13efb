/*
 * The system beep is silent here: SysBeep ignores its argument and returns.
 */
#include "toolkit/sound/IxelBeep.h"

void SysBeep(int16_t) {}
