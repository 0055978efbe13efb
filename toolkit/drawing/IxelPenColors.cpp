/*
 * Logs colour and frame calls without drawing and fills in rectangles. The colour calls log their
 * number as given; a null rectangle is ignored, with no log line.
 */
#include "toolkit/drawing/IxelPenColors.h"

#include "toolkit/drawing/IxelDrawLog.h"

// No port draws yet: colours and frames are only recorded.
void ForeColor(int32_t color) { IxelDrawLogAppend("ForeColor %d", color); }
void BackColor(int32_t color) { IxelDrawLogAppend("BackColor %d", color); }

void FrameRect(const Rect* r) {
  if (r) IxelDrawLogAppend("FrameRect %d %d %d %d", r->left, r->top, r->right, r->bottom);
}

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!r) return;
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
}
