/*
 * Passes a copy of the rectangle through RectMiroir before drawing, so the caller's rectangle
 * stays unchanged.
 */
#include "engine/layout/DessinVue.h"

#include "engine/drawing/DessinPartition.h"

void DessineTexteRectMiroir(const char* text, int16_t length, const Rect* r, int16_t alignment,
                            int16_t style) {
  if (r == nullptr) return;
  Rect m = *r;
  RectMiroir(&m);
  DessineTexteRect(text, length, &m, alignment, style);
}
