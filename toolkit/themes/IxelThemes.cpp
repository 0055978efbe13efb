/*
 * Defines the backdrop call with an empty body, so it draws nothing.
 */
#include "toolkit/themes/IxelThemes.h"

void DrawThemeBackdrop() {}
