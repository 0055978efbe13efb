#include "toolkit/menus/IxelMenuBar.h"

// No menu bar is shown yet.
int16_t GetMBarHeight() { return 0; }
