// Theme buttons: push, check-box, radio, bevel and popup buttons with their label and
// focus ring, their background and content bounds, the popup arrow; theme text boxes and
// the interface text settings.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The button-drawing record: state 0 inactive, 1 active, 2 pressed; value 0 off, 1 on,
// 2 mixed; adornment bits 1 default, 4 focus, 0x40 under the mouse.
struct ThemeButtonRecord {
  int32_t state;
  int16_t value;
  int16_t adornment;
};

// (rect, 0, depth, colour device).
typedef void (*ThemeButtonEraseProc)(const Rect* r, int32_t unused, int16_t depth, Boolean colour);
// (content rect, kind, record, user data, depth, colour device).
typedef void (*ThemeButtonLabelProc)(const Rect* r, int32_t kind, const ThemeButtonRecord* record, void* user,
                                     int16_t depth, Boolean colour);
// (rect, user data, depth, colour device).
typedef void (*ThemeArrowEraseProc)(const Rect* r, void* user, int16_t depth, Boolean colour);

void IxelDrawThemeButton(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record,
                         const ThemeButtonRecord* previous, ThemeButtonEraseProc erase, ThemeButtonLabelProc label,
                         void* user);
void IxelGetThemeButtonBackgroundBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record, Rect* out);
void IxelGetThemeButtonContentBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record, Rect* out);
// Orientation and size are not read.
void IxelDrawThemePopupArrow(const Rect* r, int16_t orientation, int16_t size, int16_t state,
                             ThemeArrowEraseProc erase, void* user);
void GetPopupArrowRect(const Rect* bounds, const ThemeButtonRecord* record, Rect* out);
// A picture resource drawn black on white with the drawing state saved.
void DrawThemeFallbackPicture(int16_t picture, const Rect* r);

// The renderer-choosing calls.
void DrawThemeButton(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record,
                     const ThemeButtonRecord* previous, ThemeButtonEraseProc erase, ThemeButtonLabelProc label,
                     void* user);
void GetThemeButtonContentBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record, Rect* out);
void GetThemeButtonBackgroundBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record, Rect* out);

// ---- Calls of the control manager and the menus ------------------------------------

struct ThemeButtonState {
  int16_t value;
  int16_t adornment;
  int16_t hilite;  // 128 normal, 192 mouse-over
};

typedef void (*ThemeLabelProc)(const Rect* bounds, void* user);

// An active button of the kind (5 a popup button); the label routine gets the content rect.
void DrawThemeButtonWithState(const Rect* r, int16_t kind, const ThemeButtonState* state, ThemeLabelProc label,
                              void* user);
// Text in the theme font (0: the system font) inside r; without wrap it stays on one line.
void DrawThemeTextBox(const char* text, int16_t font, int16_t state, Boolean wrap, const Rect* r,
                      int16_t justification);
void DrawThemeTextBoxUTF8(const char* utf8, int16_t font, int16_t state, Boolean wrap, const Rect* r,
                          int16_t justification);

// The theme's text effect 'ttxe' of the id (count, then 10-byte entries) into out, which
// holds kThemeTextEffectMax bytes; false when the theme has none.
enum : int32_t { kThemeTextEffectMax = 2 + 10 * 16 };
bool GetThemeTextEffect(int32_t id, uint8_t* out);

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
