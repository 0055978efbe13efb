#include "toolkit/themes/IxelThemeMenus.h"

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {
void Fill(const Rect* r, uint16_t grey) {
  RGBColor c{grey, grey, grey};
  RGBForeColor(&c);
  PaintRect(r);
}

// White text when highlighted, grey when disabled, else black, for the text callback only.
template <typename Item, typename Proc>
void DrawTextInState(const Rect* rect, int16_t state, Proc text, Item* item) {
  RGBColor ink = state == 1 ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF}
                 : state == 3 ? RGBColor{0x8000, 0x8000, 0x8000}
                              : RGBColor{0, 0, 0};
  RGBForeColor(&ink);
  if (text != nullptr) text(rect, item);
  RGBColor black{0, 0, 0};
  RGBForeColor(&black);
}
}  // namespace

void DrawThemeMenuBackground(const Rect* rect) {
  if (rect == nullptr) return;
  Fill(rect, 0xFFFF);
}

void DrawThemeMenuItem(const Rect* rect, int16_t state, bool, ThemeMenuItemTextProc text, MenuItemRecord* item) {
  if (rect == nullptr) return;
  Fill(rect, state == 1 ? 0x3333 : 0xFFFF);
  DrawTextInState(rect, state, text, item);
}

void DrawThemeMenuColumnSeparator(const Rect* rect) {
  if (rect == nullptr) return;
  Fill(rect, 0xC000);
}

int16_t GetThemeMenuSeparatorWidth() { return 1; }

void UseThemeMenuFont(int16_t) {
  TextFont(0);
  TextSize(12);
  TextFace(0);
}

void DrawThemeMenuBarBackground(const Rect* rect) {
  if (rect == nullptr) return;
  Fill(rect, 0xEEEE);
}

void DrawThemeMenuTitle(const Rect* rect, int16_t state, ThemeMenuTitleTextProc text, MenuRecord* menu) {
  if (rect == nullptr) return;
  Fill(rect, state == 1 ? 0x3333 : state == 4 ? 0xD000 : 0xEEEE);
  DrawTextInState(rect, state, text, menu);
}

int16_t GetThemeMenuTitleInset() { return 16; }
