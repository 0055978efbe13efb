#include "toolkit/themes/IxelThemeButtons.h"

#include "toolkit/drawing/IxelDrawLog.h"

namespace {
bool gSurvol = false;
ReglagesInterface gInterface = {0, 12, 0, 5};
}  // namespace

void DrawThemeButton(const Rect* r, int16_t kind, const ThemeButtonState* state, ThemeLabelProc label,
                     void* user) {
  if (r == nullptr) return;
  IxelDrawLogAppend("DrawThemeButton %d value %d hilite %d at %d %d %d %d", kind,
                    state ? state->value : 0, state ? state->hilite : 0, r->left, r->top, r->right,
                    r->bottom);
  if (label) label(r, user);
}

void DrawThemeTextBox(const char* text, int16_t, int16_t, Boolean, const Rect* r, int16_t) {
  if (text && r) IxelDrawLogAppend("DrawThemeTextBox \"%s\" at %d %d", text, r->left, r->top);
}

void DrawThemeTextBoxUTF8(const char* utf8, int16_t, int16_t, Boolean, const Rect* r, int16_t) {
  if (utf8 && r) IxelDrawLogAppend("DrawThemeTextBoxUTF8 \"%s\" at %d %d", utf8, r->left, r->top);
}

void SetRedessinSurvolControle(bool on) { gSurvol = on; }
bool IsRedessinSurvolControle() { return gSurvol; }
const ReglagesInterface* GetReglagesInterface() { return &gInterface; }
