#include "toolkit/drawing/IxelRects.h"

Boolean PtInRect(Point pt, const Rect* r) {
  if (r == nullptr) return false;
  return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}

Boolean EqualRect(const Rect* a, const Rect* b) {
  if (a == nullptr || b == nullptr) return false;
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom &&
         a->right == b->right;
}
