// Themes: the backdrop of the display window.
#pragma once

// Draws the current theme's backdrop picture into the display window's port.
void DrawThemeBackdrop();
