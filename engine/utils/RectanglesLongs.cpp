// 32-bit rectangles and points, their bridges to the toolkit's 16-bit ones, and the ranged
// random number.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <atomic>

#include "engine/utils/EngineUtils.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {
// The range is symmetric, so -32768 counts as out of range: 40000 is held at 32767, -40000 and
// -32768 at -32767.
constexpr int32_t kLimite16 = 32767;
int16_t Borne16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -kLimite16, kLimite16)); }
bool Dans16(int32_t v) { return v >= -kLimite16 && v <= kLimite16; }
// Stays across resets: set once when the start-up ends.
std::atomic<uint8_t> gDemarrageFini{0};
}  // namespace

void SetLongRect(LongRect* r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (r != nullptr) *r = LongRect{left, right, top, bottom};
}

// Right and bottom are exclusive here, so a rectangle of zero width or height is empty, as is one
// whose edges have crossed.
bool EmptyLongRect(const LongRect* r) { return r->left >= r->right || r->top >= r->bottom; }

// Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 give false. The result is
// worked out before it is stored, so `out` may be one of the inputs, which is then zeroed when the
// answer is false. A null `out` just asks the question.
bool SectLongRect(const LongRect* a, const LongRect* b, LongRect* out) {
  if (a != nullptr && b != nullptr && !EmptyLongRect(a) && !EmptyLongRect(b) && b->top < a->bottom &&
      b->left < a->right && a->left < b->right && a->top < b->bottom) {
    if (out != nullptr)
      *out = LongRect{std::max(a->left, b->left), std::min(a->right, b->right), std::max(a->top, b->top),
                      std::min(a->bottom, b->bottom)};
    return true;
  }
  if (out != nullptr) *out = LongRect{0, 0, 0, 0};
  return false;
}

void UnionLongRect(const LongRect* a, const LongRect* b, LongRect* out) {
  // An empty side is left out rather than merged, otherwise a zero rectangle would drag the union
  // to the origin. When both are empty the result is a copy of `b`.
  if (EmptyLongRect(a)) {
    *out = *b;
  } else if (EmptyLongRect(b)) {
    *out = *a;
  } else {
    *out = LongRect{std::min(a->left, b->left), std::max(a->right, b->right), std::min(a->top, b->top),
                    std::max(a->bottom, b->bottom)};
  }
}

void EtendRectLignes(LongRect* r, int32_t first, int32_t last, int32_t k) {
  if (r->left > r->right) {
    *r = LongRect{first, last, k, k};
    return;
  }
  r->left = std::min(r->left, first);
  r->right = std::max(r->right, last);
  r->top = std::min(r->top, k);
  r->bottom = std::max(r->bottom, k);
}

bool EqualLongRect(const LongRect* a, const LongRect* b) {
  return a->left == b->left && a->right == b->right && a->top == b->top && a->bottom == b->bottom;
}

// The result tells whether anything moved, so a zero offset gives false just as a null rectangle
// does.
bool OffsetLongRect(LongRect* r, int32_t dh, int32_t dv) {
  if (r == nullptr || (dh == 0 && dv == 0)) return false;
  r->left += dh;
  r->right += dh;
  r->top += dv;
  r->bottom += dv;
  return true;
}

// Positive amounts shrink and negative ones grow. Nothing stops the edges from crossing: 0 to 10
// inset by 6 becomes 6 to 4, which EmptyLongRect reports as empty.
void InsetLongRect(LongRect* r, int32_t dh, int32_t dv) {
  r->left += dh;
  r->right -= dh;
  r->top += dv;
  r->bottom -= dv;
}

void ScaleLongRect(LongRect* r, float facteur) {
  auto echelle = [facteur](int32_t v) {
    const float x = static_cast<float>(v) * facteur;
    // 2147483520 is the largest float below 2^31; converting anything bigger to int32_t would be
    // undefined. The cast drops the fraction towards zero, so both 5 and -5 scaled by 0.5 end at 2
    // and -2.
    return static_cast<int32_t>(std::clamp(x, -2147483520.0f, 2147483520.0f));
  };
  *r = LongRect{echelle(r->left), echelle(r->right), echelle(r->top), echelle(r->bottom)};
}

// The clamped rectangle is written in either case; false says that at least one edge had to be
// moved to fit.
bool LongRectToRect16(const LongRect* r, Rect* out) {
  *out = Rect{Borne16(r->top), Borne16(r->left), Borne16(r->bottom), Borne16(r->right)};
  return Dans16(r->left) && Dans16(r->right) && Dans16(r->top) && Dans16(r->bottom);
}

void Rect16ToLongRect(const Rect* r, LongRect* out) { *out = LongRect{r->left, r->right, r->top, r->bottom}; }

// The clamped result is enough for a clip, since 16-bit drawing hardly reaches past it. The two
// drawing functions below skip a rectangle that does not fit instead, because a clamped edge would
// be drawn where no edge is.
void ClipLongRect(const LongRect* r) {
  Rect c;
  LongRectToRect16(r, &c);
  ClipRect(&c);
}

void FrameRectLong(const LongRect* r) {
  Rect c;
  if (LongRectToRect16(r, &c)) FrameRect(&c);
}

void InvertRectLong(const LongRect* r) {
  Rect c;
  if (LongRectToRect16(r, &c)) InvertRect(&c);
}

// The caller owns the region and has to dispose of it. A null rectangle gives the region as NewRgn
// made it, and null comes back only when NewRgn fails.
RgnHandle LongRectToRegion(const LongRect* r) {
  RgnHandle rgn = NewRgn();
  if (rgn == nullptr || r == nullptr) return rgn;
  Rect c;
  LongRectToRect16(r, &c);
  RectRgn(rgn, &c);
  return rgn;
}

void SetLongPoint(LongPoint* p, int32_t h, int32_t v) { *p = LongPoint{h, v}; }

namespace {
// The point as the toolkit's 16-bit one (truncated), and back sign-extended.
Point Point16(LongPoint p) { return Point{static_cast<int16_t>(p.v), static_cast<int16_t>(p.h)}; }
}  // namespace

void GlobalToLocalLong(LongPoint* p) {
  if (p == nullptr) return;
  Point q = Point16(*p);
  GlobalToLocal(&q);
  *p = LongPoint{q.h, q.v};
}

void LocalToGlobalLong(LongPoint* p) {
  if (p == nullptr) return;
  Point q = Point16(*p);
  LocalToGlobal(&q);
  *p = LongPoint{q.h, q.v};
}

int16_t FindWindowLong(LongPoint p, WindowPtr* window) { return FindWindow(Point16(p), window); }

int16_t FindDialogItemLong(DialogPtr dialog, LongPoint p) { return FindDialogItem(dialog, Point16(p)); }

void CentreWindowOnScreen(WindowPtr window) {
  if (window == nullptr) return;
  Rect ecran{};
  GetUsableScreenRect(window, &ecran);
  const Rect& port = window->port.portRect;
  // Half of the room left over goes on each side: a 400 wide window on a 1000 wide screen starts
  // 300 in. A window larger than the screen gets a negative margin and sticks out equally on both
  // sides.
  const int32_t h = ecran.left + ((ecran.right - ecran.left) - (port.right - port.left)) / 2;
  const int32_t v = ecran.top + ((ecran.bottom - ecran.top) - (port.bottom - port.top)) / 2;
  MoveWindow(window, static_cast<int16_t>(h), static_cast<int16_t>(v), false);
}

// The window plays no part: the depth is that of the device GetMaxDevice returns, and 1 when there
// is none or it has no pixel map.
int16_t GetWindowDepth(WindowPtr) {
  GDHandle d = GetMaxDevice(nullptr);
  if (d == nullptr || *d == nullptr || (*d)->pixMap == nullptr) return 1;
  // The device's pixel map keeps its depth where a pixel map does (32 bytes in).
  int16_t profondeur = 1;
  std::memcpy(&profondeur, *(*d)->pixMap + 32, sizeof profondeur);
  return profondeur;
}

void OffsetLongPoint(LongPoint* p, int32_t dh, int32_t dv) {
  p->h += dh;
  p->v += dv;
}

bool EqualLongPoint(LongPoint a, LongPoint b) { return a.h == b.h && a.v == b.v; }

// All four edges are inside, unlike in EmptyLongRect and SectLongRect: h = 10 hits a rectangle
// from 0 to 10.
bool PtInLongRect(LongPoint p, const LongRect* r) {
  return r->left <= p.h && p.h <= r->right && r->top <= p.v && p.v <= r->bottom;
}

bool LongPtInRect(LongPoint p, const Rect* r) {
  return r->left <= p.h && p.h <= r->right && r->top <= p.v && p.v <= r->bottom;
}

int16_t PartieRectSousPoint(LongPoint p, const LongRect* r, int32_t tolerance) {
  if (r == nullptr) return 0;
  // The difference is taken in 64 bits, as two far apart 32-bit coordinates could overflow.
  auto pres = [&](int32_t v, int32_t bord) { return std::llabs(int64_t{v} - bord) <= tolerance; };
  int16_t partie = 0;
  // The bits add up, so a corner sets two of them: bottom right gives 3, top left 12. Each edge is
  // tested as an endless line, and a rectangle narrower than the tolerance can report left and
  // right together (5).
  if (pres(p.h, r->right)) partie |= 1;
  if (pres(p.v, r->bottom)) partie |= 2;
  if (pres(p.h, r->left)) partie |= 4;
  if (pres(p.v, r->top)) partie |= 8;
  return partie;
}

void LongPt2LongRect(LongPoint a, LongPoint b, LongRect* out) {
  *out = LongRect{std::min(a.h, b.h), std::max(a.h, b.h), std::min(a.v, b.v), std::max(a.v, b.v)};
}

// Corners may come in any order. The edges are narrowed by a cast and not clamped, so both points
// have to lie within 16 bits.
void LongPt2Rect(LongPoint a, LongPoint b, Rect* out) {
  LongRect r;
  LongPt2LongRect(a, b, &r);
  *out = Rect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
              static_cast<int16_t>(r.right)};
}

int16_t RandomEntre(int16_t a, int16_t b) {
  const int16_t r = static_cast<int16_t>(Random() & 0xFFFF);
  // The draw is shifted to 0 to 65535 and scaled to the span, so `b` itself is not returned: 1 and
  // 7 give 1 to 6, the highest draw adding 65535 * 6 / 65536 = 5. Equal bounds give `a`.
  const int64_t produit = (static_cast<int64_t>(r) + 32768) * (static_cast<int64_t>(b) - a);
  return static_cast<int16_t>(a + produit / 65536);
}

bool IsStartupDone() { return gDemarrageFini.load() != 0; }
void SetStartupDone(uint8_t fait) { gDemarrageFini = fait; }
