#include "engine/layout/DessinVue.h"

#include "engine/drawing/DessinPartition.h"
#include "engine/layout/PageLayout.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPenColors.h"
#include "toolkit/drawing/IxelPenText.h"

namespace {
bool gMiroir = false;
int16_t gAxe = 0;

int16_t X(int16_t h) { return gMiroir ? static_cast<int16_t>(2 * gAxe - h) : h; }

Rect Miroir(const Rect* r) {
  Rect m = *r;
  if (gMiroir) {
    m.left = X(r->right);
    m.right = X(r->left);
  }
  return m;
}
}  // namespace

void SetDessinMiroir(bool on, int16_t axis) {
  gMiroir = on;
  gAxe = axis;
}

bool IsDessinMiroir() { return gMiroir; }

int32_t XMiroir(int32_t x) { return gMiroir ? 2 * gAxe - x : x; }

void FrameRectMiroir(const Rect* r) {
  if (r == nullptr) return;
  Rect m = Miroir(r);
  FrameRect(&m);
}

void EraseRectMiroir(const Rect* r) {
  if (r == nullptr) return;
  Rect m = Miroir(r);
  EraseRect(&m);
}

void DrawTextMiroir(const char* text, int16_t offset, int16_t length) {
  if (gMiroir) {
    Point pen;
    GetPen(&pen);
    MoveTo(static_cast<int16_t>(X(pen.h) - TextWidth(text, offset, length)), pen.v);
  }
  IxelDrawText(text, offset, length);
}

void DessineTexteRectMiroir(const char* text, int16_t length, const Rect* r, int16_t alignment,
                            int16_t style) {
  if (r == nullptr) return;
  Rect m = Miroir(r);
  DessineTexteRect(text, length, &m, alignment, style);
}

void MoveToMiroirPlume(int16_t h, int16_t v) { MoveTo(X(h), v); }

void LineToMiroirPlume(int16_t h, int16_t v) { LineTo(X(h), v); }
