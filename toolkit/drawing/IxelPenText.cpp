#include "toolkit/drawing/IxelPenText.h"

#include <cstring>
#include <string>

#include "toolkit/drawing/IxelDrawLog.h"

namespace {
Point gPen = {0, 0};
int16_t gFont = 0, gSize = 12, gFace = 0;
RGBColor gFore = {0, 0, 0};
}  // namespace

void MoveTo(int16_t h, int16_t v) {
  gPen.h = h;
  gPen.v = v;
}

void GetPen(Point* pt) {
  if (pt) *pt = gPen;
}

void PenSize(int16_t width, int16_t height) { IxelDrawLogAppend("PenSize %d %d", width, height); }
void TextFont(int16_t font) { gFont = font; }
void TextSize(int16_t size) { gSize = size; }
void TextFace(int16_t face) { gFace = face; }
int16_t GetPortTextFont() { return gFont; }
int16_t GetPortTextSize() { return gSize; }
int16_t GetPortTextFace() { return gFace; }

void RGBForeColor(const RGBColor* c) {
  if (c == nullptr) return;
  gFore = *c;
  IxelDrawLogAppend("RGBForeColor %u %u %u", c->red, c->green, c->blue);
}

void GetForeColor(RGBColor* c) {
  if (c) *c = gFore;
}

void PaletteForeColor(int16_t n) { IxelDrawLogAppend("PaletteForeColor %d", n); }

void GetFontInfo(FontInfo* info) {
  if (info == nullptr) return;
  int16_t size = gSize > 0 ? gSize : 12;
  info->ascent = static_cast<int16_t>((size * 3 + 3) / 4);
  info->descent = static_cast<int16_t>((size + 3) / 4);
  info->widMax = size;
  info->leading = static_cast<int16_t>(size / 12);
}

int16_t TextWidth(const char* text, int16_t offset, int16_t length) {
  if (text == nullptr || length <= 0) return 0;
  (void)offset;
  int16_t size = gSize > 0 ? gSize : 12;
  return static_cast<int16_t>((length * size * 6 + 5) / 10);
}

int16_t CharWidth(char c) { return TextWidth(&c, 0, 1); }

void IxelDrawText(const char* text, int16_t offset, int16_t length) {
  if (text == nullptr || length <= 0) return;
  std::string s(text + offset, static_cast<size_t>(length));
  IxelDrawLogAppend("DrawText \"%s\" at %d %d", s.c_str(), gPen.h, gPen.v);
  gPen.h = static_cast<int16_t>(gPen.h + TextWidth(text, offset, length));
}

void IxelDrawChar(int16_t c) {
  IxelDrawLogAppend("DrawChar %d at %d %d", c, gPen.h, gPen.v);
  char ch = static_cast<char>(c);
  gPen.h = static_cast<int16_t>(gPen.h + CharWidth(ch));
}

void EraseRect(const Rect* r) {
  if (r) IxelDrawLogAppend("EraseRect %d %d %d %d", r->left, r->top, r->right, r->bottom);
}

void PaintRect(const Rect* r) {
  if (r) IxelDrawLogAppend("PaintRect %d %d %d %d", r->left, r->top, r->right, r->bottom);
}
