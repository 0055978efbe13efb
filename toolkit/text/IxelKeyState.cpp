#include "toolkit/text/IxelKeyState.h"

// No key state is kept yet: no key is down.
Boolean IsKeyCodeDown(int16_t) { return 0; }
