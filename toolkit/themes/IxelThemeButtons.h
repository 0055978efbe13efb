// Theme drawing of buttons and text boxes, and the interface text settings.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct ThemeButtonState {
  int16_t value;
  int16_t adornment;
  int16_t hilite;  // 128 normal, 192 mouse-over
};

typedef void (*ThemeLabelProc)(const Rect* bounds, void* user);

// Draws a theme button of the kind (5 a popup button) and calls the label routine.
void DrawThemeButton(const Rect* r, int16_t kind, const ThemeButtonState* state, ThemeLabelProc label,
                     void* user);
void DrawThemeTextBox(const char* text, int16_t font, int16_t state, Boolean wrap, const Rect* r,
                      int16_t justification);
void DrawThemeTextBoxUTF8(const char* utf8, int16_t font, int16_t state, Boolean wrap, const Rect* r,
                          int16_t justification);

// Controls are redrawn in their mouse-over highlight while this is on.
void SetRedessinSurvolControle(bool on);
bool IsRedessinSurvolControle();

// Font, size and face of the interface texts, and the theme style (5: the interface font).
struct ReglagesInterface {
  int16_t font;
  int16_t size;
  int16_t face;
  int16_t themeStyle;
};
const ReglagesInterface* GetReglagesInterface();
