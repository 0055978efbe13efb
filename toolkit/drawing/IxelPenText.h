// Drawing and measuring text at the pen of the current port. A call draws into the
// port's pixels, or records into the classic picture the port records (UTF-8 text
// there also as comments that carry the exact text), or into its float picture.
// Glyphs are drawn and measured by the back end's outline-font renderer once the font
// table is built; before that every character is 6/10 of the text size wide.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

struct GrafProcs;

int16_t TextWidth(const char* text, int16_t offset, int16_t length);
int16_t CharWidth(int16_t c);
int16_t CStringWidth(const char* text);
float IxelCharWidthF(uint8_t c);

// Byte text in the port's 8-bit encoding; the pen moves past it.
void IxelDrawText(const char* text, int16_t offset, int16_t length);
void IxelDrawChar(int16_t c);
void IxelDrawCharRotated(uint8_t c, float angle);
void DrawCString(const char* text);
void MoveToDrawCString(int16_t h, int16_t v, const char* text);
// UTF-8 text.
void IxelDrawUTF8Text(const char* text, uint32_t offset, uint32_t length);
void IxelDrawUTF8String(const char* text);
// Draws UTF-8 text at the pen of port at an angle in degrees; the previous port
// stays current. Returns the port's previous text angle when it recorded into a
// float picture, else 0.
float DrawTextInPort(PortRecord* port, const char* text, int32_t offset, int32_t length, int16_t angle);

float MeasureUTF8TextWidth(const char* text, int32_t offset, int32_t length);
float IxelUTF8StringWidth(const char* text);
// Line metrics of a port's font and size, in port units.
struct TextLineMetrics {
  float ascent, descent, leading;
};
// Width and the line metrics of the current port (metrics may be null).
float MeasureUTF8TextInfo(const char* text, int32_t offset, int32_t length, TextLineMetrics* metrics);
// The same with port current for the call; 0 when the text does not convert.
float MeasureTextInPortInfo(PortRecord* port, const char* text, int32_t offset, int32_t length,
                            TextLineMetrics* metrics);
// Metrics of port (the current port when null).
void GetTextLineMetrics(PortRecord* port, TextLineMetrics* metrics);
// Width of UTF-8 text in port, at most 32767.
float MeasureTextInPort(PortRecord* port, const char* text, int32_t offset, int32_t length);

// Plays a picture into r with the procedures below installed on the current port, so
// that text carried by 'Osti' comments replaces the byte text after it.
void DrawPictureUnicodeText(Handle picture, const Rect* r, void* unused);
void OstiCommentProc(int16_t kind, int16_t size, Handle data);
void OstiTextProc(int16_t count, const char* text, Point numer, Point denom);
// True while an 'Osti' comment's text waits for the next text call.
bool IsPictureTextHeld();
// The picture played into r of the current port with the program's text procedures.
inline void PlayPictureWithTextProcs(Handle picture, const Rect* r, void* unused) {
  DrawPictureUnicodeText(picture, r, unused);
}
