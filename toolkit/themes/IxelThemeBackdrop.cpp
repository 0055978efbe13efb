#include "toolkit/themes/IxelThemeBackdrop.h"

void DrawThemeBackdrop() {}
