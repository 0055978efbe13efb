#include "toolkit/drawing/IxelPenText.h"

#include <cstring>
#include <string>

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {
int16_t gFont = 0, gSize = 12, gFace = 0;

void AdvancePen(int16_t width) {
  PortRecord* p = CurrentPort();
  if (p) MoveTo(static_cast<int16_t>(p->pnLoc.h + width), p->pnLoc.v);
}

Point Pen() {
  PortRecord* p = CurrentPort();
  return p ? p->pnLoc : Point{0, 0};
}
}  // namespace

void TextFont(int16_t font) { gFont = font; }
void TextSize(int16_t size) { gSize = size; }
void TextFace(int16_t face) { gFace = face; }
int16_t GetPortTextFont() { return gFont; }
int16_t GetPortTextSize() { return gSize; }
int16_t GetPortTextFace() { return gFace; }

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

int16_t CharWidth(int16_t c) {
  char ch = static_cast<char>(c);
  return TextWidth(&ch, 0, 1);
}

int16_t CStringWidth(const char* text) {
  if (!text) return 0;
  return TextWidth(text, 0, static_cast<int16_t>(strnlen(text, 32767)));
}

void IxelDrawText(const char* text, int16_t offset, int16_t length) {
  if (text == nullptr || length <= 0) return;
  std::string s(text + offset, static_cast<size_t>(length));
  Point pen = Pen();
  IxelDrawLogAppend("DrawText \"%s\" at %d %d", s.c_str(), pen.h, pen.v);
  AdvancePen(TextWidth(text, offset, length));
}

void IxelDrawChar(int16_t c) {
  Point pen = Pen();
  IxelDrawLogAppend("DrawChar %d at %d %d", c, pen.h, pen.v);
  AdvancePen(CharWidth(c));
}

void DrawCString(const char* text) {
  if (text) IxelDrawText(text, 0, static_cast<int16_t>(strnlen(text, 32767)));
}

void MoveToDrawCString(int16_t h, int16_t v, const char* text) {
  MoveTo(h, v);
  DrawCString(text);
}
