#include "toolkit/drawing/IxelPenText.h"

#include <cstring>
#include <string>

#include "toolkit/drawing/IxelDrawLog.h"

namespace {
Point gPen = {0, 0};
}  // namespace

void MoveTo(int16_t h, int16_t v) {
  gPen.h = h;
  gPen.v = v;
}

void GetPen(Point* pt) {
  if (pt) *pt = gPen;
}

void PenSize(int16_t width, int16_t height) { IxelDrawLogAppend("PenSize %d %d", width, height); }

void RGBForeColor(const RGBColor* c) {
  if (c) IxelDrawLogAppend("RGBForeColor %u %u %u", c->red, c->green, c->blue);
}

void GetFontInfo(FontInfo* info) {
  if (info == nullptr) return;
  int16_t size = GetPortTextSize() > 0 ? GetPortTextSize() : 12;
  info->ascent = static_cast<int16_t>((size * 3 + 3) / 4);
  info->descent = static_cast<int16_t>((size + 3) / 4);
  info->widMax = size;
  info->leading = static_cast<int16_t>(size / 12);
}

void IxelDrawText(const char* text, int16_t offset, int16_t length) {
  if (text == nullptr || length <= 0) return;
  std::string s(text + offset, static_cast<size_t>(length));
  IxelDrawLogAppend("DrawText \"%s\" at %d %d", s.c_str(), gPen.h, gPen.v);
  gPen.h = static_cast<int16_t>(gPen.h + TextWidth(text, offset, length));
}

void IxelDrawChar(int16_t c) {
  IxelDrawLogAppend("DrawChar %d at %d %d", c, gPen.h, gPen.v);
  gPen.h = static_cast<int16_t>(gPen.h + CharWidth(c));
}

void EraseRect(const Rect* r) {
  if (r) IxelDrawLogAppend("EraseRect %d %d %d %d", r->left, r->top, r->right, r->bottom);
}

void PaintRect(const Rect* r) {
  if (r) IxelDrawLogAppend("PaintRect %d %d %d %d", r->left, r->top, r->right, r->bottom);
}

void RGBBackColor(const RGBColor* c) {
  if (c) IxelDrawLogAppend("RGBBackColor %u %u %u", c->red, c->green, c->blue);
}
