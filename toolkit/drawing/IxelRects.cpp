/*
 * Does the arithmetic on half-open rectangles and on points, and converts points between the
 * current port's local coordinates and global ones. The functions keep no state of their own; the
 * conversions rely on the current port's origin, which they refresh before use.
 */
#include "toolkit/drawing/IxelRects.h"

#include <cstring>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/platform/IxelPortStore.h"

namespace {
int16_t Clamp(int32_t v) {
  return static_cast<int16_t>(v < kCoordMin ? kCoordMin : v > kCoordMax ? kCoordMax : v);
}

bool IsWholePlane(const Rect* r) {
  // The limits are strict: a rectangle of exactly -32000 to 32000 can still be moved.
  return r->left < -32000 && r->right > 32000 && r->top < -32000 && r->bottom > 32000;
}
}  // namespace

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!r) return;
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
}

void OffsetRect(Rect* r, int16_t dh, int16_t dv) {
  if (!r || (dh == 0 && dv == 0) || IsWholePlane(r)) return;
  // Each edge is clamped by itself, so a rectangle pushed against the limit loses size there
  // instead of wrapping round.
  r->left = Clamp(r->left + dh);
  r->right = Clamp(r->right + dh);
  r->top = Clamp(r->top + dv);
  r->bottom = Clamp(r->bottom + dv);
}

void InsetRect(Rect* r, int16_t dh, int16_t dv) {
  if (!r) return;
  // Too large an inset makes the edges cross: 0 to 10 inset by 6 gives 6 to 4, which EmptyRect
  // reports as empty.
  r->left = static_cast<int16_t>(r->left + dh);
  r->right = static_cast<int16_t>(r->right - dh);
  r->top = static_cast<int16_t>(r->top + dv);
  r->bottom = static_cast<int16_t>(r->bottom - dv);
}

Boolean SectRect(const Rect* a, const Rect* b, Rect* out) {
  if (!a || !b) {
    if (out) *out = Rect{0, 0, 0, 0};
    return false;
  }
  // The copies let out be the same rectangle as a or b. Edges that only touch, as 0 to 10 and 10
  // to 20, do not intersect.
  Rect x = *a, y = *b;
  if (EmptyRect(&x) || EmptyRect(&y) || x.bottom <= y.top || x.right <= y.left ||
      x.left >= y.right || x.top >= y.bottom) {
    if (out) *out = Rect{0, 0, 0, 0};
    return false;
  }
  if (out) {
    out->top = x.top > y.top ? x.top : y.top;
    out->left = x.left > y.left ? x.left : y.left;
    out->bottom = x.bottom < y.bottom ? x.bottom : y.bottom;
    out->right = x.right < y.right ? x.right : y.right;
  }
  return true;
}

void UnionRect(const Rect* a, const Rect* b, Rect* out) {
  if (!a || !b || !out) return;
  Rect x = *a, y = *b;
  // An empty rectangle adds nothing, wherever it lies; its corners would otherwise stretch the
  // result.
  if (EmptyRect(&x)) {
    *out = y;
  } else if (EmptyRect(&y)) {
    *out = x;
  } else {
    out->top = x.top < y.top ? x.top : y.top;
    out->left = x.left < y.left ? x.left : y.left;
    out->bottom = x.bottom > y.bottom ? x.bottom : y.bottom;
    out->right = x.right > y.right ? x.right : y.right;
  }
}

Boolean EmptyRect(const Rect* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

Boolean EqualRect(const Rect* a, const Rect* b) {
  if (a == nullptr || b == nullptr) return false;
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom &&
         a->right == b->right;
}

Boolean PtInRect(Point pt, const Rect* r) {
  if (r == nullptr) return false;
  return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}

Boolean EqualPt(Point a, Point b) { return a.h == b.h && a.v == b.v; }

void Pt2Rect(Point a, Point b, Rect* out) {
  if (!out) return;
  out->left = a.h < b.h ? a.h : b.h;
  // The far edge is exclusive, so the + 1 keeps the greater point inside: 3 and 7 give 3 to 8.
  out->right = static_cast<int16_t>((a.h > b.h ? a.h : b.h) + 1);
  out->top = a.v < b.v ? a.v : b.v;
  out->bottom = static_cast<int16_t>((a.v > b.v ? a.v : b.v) + 1);
}

Boolean EqualPattern(const uint8_t* a, const uint8_t* b) {
  return a && b && std::memcmp(a, b, 8) == 0;
}

int32_t PackPoint(Point p) {
  // h goes high and v low. The unsigned 16-bit cast of v keeps its sign out of h: h 1 and v -1
  // pack to 0x0001FFFF.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.h)) << 16) |
                              static_cast<uint16_t>(p.v));
}

Point UnpackPoint(int32_t packed) {
  return Point{static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(HiWord(packed))};
}

int32_t LoWord(int32_t value) { return value; }
int32_t HiWord(int32_t value) { return value >> 16; }

void LocalToGlobal(Point* pt) {
  PortRecord* port = CurrentPort();
  if (!port || !pt) return;
  RefreshPortOrigin(port);
  // The top left corner of portRect lies at globalOrigin: with left 20 and origin 100, local 25
  // becomes 105. GlobalToLocal undoes this.
  pt->h = static_cast<int16_t>(pt->h + port->globalOrigin.h - port->portRect.left);
  pt->v = static_cast<int16_t>(pt->v + port->globalOrigin.v - port->portRect.top);
}

void GlobalToLocal(Point* pt) {
  PortRecord* port = CurrentPort();
  if (!port || !pt) return;
  RefreshPortOrigin(port);
  pt->h = static_cast<int16_t>(pt->h + port->portRect.left - port->globalOrigin.h);
  pt->v = static_cast<int16_t>(pt->v + port->portRect.top - port->globalOrigin.v);
}

void LocalToGlobalRect(Rect* r) {
  if (!r || !CurrentPort()) return;
  Point a{r->top, r->left}, b{r->bottom, r->right};
  LocalToGlobal(&a);
  LocalToGlobal(&b);
  *r = Rect{a.v, a.h, b.v, b.h};
}

void MovePortTo(int16_t h, int16_t v) {
  PortRecord* port = CurrentPort();
  if (!port) return;
  // Only the origin changes here; portRect, and with it the local coordinates, stays.
  port->globalOrigin.h = h;
  port->globalOrigin.v = v;
}
