// Styled edit records.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct TERec {
  Rect destRect;
  Rect viewRect;
  int16_t txFont;  // text style taken from the current port
  int16_t txFace;
  int16_t txSize;
  int32_t selStart;
  int32_t selEnd;
  int32_t teLength;
  Handle hText;  // the text, UTF-8
  int16_t teAngle;  // degrees, counter-clockwise on the screen; 0: not rotated
};
typedef TERec** TEHandle;

// A new, empty styled edit record with the current port's text style, or null.
TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect);
// Inserts the text before the selection; the selection moves after it.
void TEInsert(const void* text, int32_t length, TEHandle te);
void TEDispose(TEHandle te);
