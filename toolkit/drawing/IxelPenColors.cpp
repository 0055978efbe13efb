#include "toolkit/drawing/IxelPenColors.h"

// No port draws yet: colours and frames go nowhere.
void ForeColor(int32_t) {}
void BackColor(int32_t) {}
void FrameRect(const Rect*) {}

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!r) return;
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
}
