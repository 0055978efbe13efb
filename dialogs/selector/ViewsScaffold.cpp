// Temporary stand-ins until the other branches land.
#include "dialogs/selector/ViewsScaffold.h"
#include <cstring>
#include "toolkit/themes/IxelThemeButtons.h"
void DrawTruncatedText(const char* text, const Rect* r, int16_t font, Boolean, int16_t just, Boolean wrap, Boolean,
                       int16_t, Boolean) {
  DrawThemeTextBoxUTF8(text, font, 1, wrap, r, just);
}
// The estimate is seven pixels per byte in any font: "Name" gives 28, and an accented letter of
// two UTF-8 bytes counts as 14.
int32_t ThemeTextWidth(const char* text, int16_t) { return static_cast<int32_t>(strlen(text) * 7); }
