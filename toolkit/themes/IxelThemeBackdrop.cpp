#include "toolkit/themes/IxelThemeBackdrop.h"

// Least form: draws nothing: the display window has no port yet (its record is the screen buffer).
void DrawThemeBackdrop() {}
