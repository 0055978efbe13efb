// The decorations of the player's pages: the page-turn mark in a lower corner and the rings of
// a spiral binding along one edge.
#include "engine/misc/Misc.h"

#include <algorithm>
#include <cmath>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

int16_t C16(float v) { return static_cast<int16_t>(std::trunc(v)); }

// The pen follows relative segments from a start, in floating point; each end truncated.
struct Trace {
  float x, y;
  void Segment(float dx, float dy) {
    x += dx;
    y += dy;
    LineTo(C16(x), C16(y));
  }
};

void SetGris(uint16_t niveau, bool fond) {
  const RGBColor c{niveau, niveau, niveau};
  if (fond) RGBBackColor(&c);
  else RGBForeColor(&c);
}

}  // namespace

void DessineMarquePage(const Rect* page, int16_t direction, bool cross) {
  if (page == nullptr) return;
  const float u = static_cast<float>(page->bottom - page->top) * 0.025f;
  const float R = page->right, B = page->bottom, L = page->left;
  PenNormal();
  PolyHandle poly = OpenPoly();
  if (poly == nullptr) return;
  Trace t{};
  if (cross) {
    const float g = u / 2;
    t = {direction == 1 ? R - 7 * g : L + 4 * g, B - 6 * g};
    MoveTo(C16(t.x), C16(t.y));
    const float pas[12][2] = {{2, 2}, {2, -2}, {1, 1}, {-2, 2}, {2, 2}, {-1, 1},
                              {-2, -2}, {-2, 2}, {-1, -1}, {2, -2}, {-2, -2}, {1, -1}};
    for (const auto& p : pas) t.Segment(p[0] * g, p[1] * g);
  } else if (direction == 1) {
    t = {R - 6 * u, B - 2 * u};
    MoveTo(C16(t.x), C16(t.y));
    const float pas[7][2] = {{3, 0}, {0, -1}, {2, 1.5f}, {-2, 1.5f}, {0, -1}, {-3, 0}, {0, -1}};
    for (const auto& p : pas) t.Segment(p[0] * u, p[1] * u);
  } else {
    t = {L + u, B - 1.5f * u};
    MoveTo(C16(t.x), C16(t.y));
    const float pas[7][2] = {{2, -1.5f}, {0, 1}, {3, 0}, {0, 1}, {-3, 0}, {0, 1}, {-2, -1.5f}};
    for (const auto& p : pas) t.Segment(p[0] * u, p[1] * u);
  }
  ClosePoly();
  RGBColor fond{};
  GetBackColor(&fond);
  SetGris(0xF000, true);
  ErasePolygon(poly);
  RGBBackColor(&fond);
  KillPoly(poly);
}

void DessineSpirale(const Rect* page, int16_t size, bool side, int16_t orientation) {
  if (page == nullptr) return;
  const int32_t s = size;
  const int32_t e = 5 * s / 6;
  if (e <= 0) return;
  const int32_t g = s / 6, plume = s / 12, h = s / 2;
  const bool horizontal = (orientation & 1) != 0;  // along the top or the bottom edge
  // The flag names the top edge for orientation 3 and the right one for 2; the other
  // orientations take it the other way round.
  const bool cote = (orientation == 3 || orientation == 2) ? side : !side;  // top, or right
  const int32_t longueur = horizontal ? page->right - page->left : page->bottom - page->top;
  const int32_t anneaux = (longueur - e) / e;
  if (anneaux < 1) return;
  RGBColor avant{};
  GetForeColor(&avant);
  PenState stylo{};
  GetPenState(&stylo);
  const float premier = side ? static_cast<float>(e) : 1.5f * static_cast<float>(e);
  for (int32_t k = 0; k < anneaux; ++k) {
    const int32_t le_long = static_cast<int32_t>(premier) + k * e;
    int32_t x = 0, y = 0, bx = 0, by = 0;  // the hole's centre and the wire's end past the edge
    if (horizontal) {
      x = page->left + le_long;
      y = cote ? page->top + h : page->bottom - h;
      bx = x;
      by = cote ? page->top - h : page->bottom + h;
    } else {
      y = page->top + le_long;
      x = cote ? page->right - h : page->left + h;
      by = y;
      bx = cote ? page->right + h : page->left - h;
    }
    PenNormal();
    SetGris(horizontal ? 0x8000 : 0x6000, false);
    const Rect trou{static_cast<int16_t>(y - g), static_cast<int16_t>(x - g), static_cast<int16_t>(y + g),
                    static_cast<int16_t>(x + g)};
    PaintOval(&trou);
    PenSize(static_cast<int16_t>(plume), static_cast<int16_t>(plume));
    SetGris(0xD000, false);
    MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    LineTo(static_cast<int16_t>(bx), static_cast<int16_t>(by));
  }
  SetPenState(&stylo);
  RGBForeColor(&avant);
}

void DessineOmbrePli(const Rect* page, int16_t width, int16_t kind, int16_t rotation) {
  if (page == nullptr || width <= 0 || (kind != 1 && kind != 2)) return;
  DrawingState etat;
  SaveDrawingState(&etat);
  const RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
  PenMode(kModeBlend);
  // Turned a quarter, the pair stands one page above the other: the fold is horizontal.
  const bool horizontal = (rotation & 1) != 0;
  const int32_t n = std::min<int32_t>(width, horizontal ? page->bottom - page->top : page->right - page->left);
  for (int32_t i = 0; i < n; ++i) {
    // Darkest at the fold, fading out quadratically.
    const float f = 1.0f - static_cast<float>(i) / static_cast<float>(n);
    const uint16_t a = static_cast<uint16_t>(0.35f * f * f * 65535.0f);
    const RGBColor poids{a, a, a};
    OpColor(&poids);
    Rect r = *page;
    if (horizontal) {
      const int32_t y = kind == 1 ? page->bottom - 1 - i : page->top + i;
      r.top = static_cast<int16_t>(y), r.bottom = static_cast<int16_t>(y + 1);
    } else {
      const int32_t x = kind == 1 ? page->right - 1 - i : page->left + i;
      r.left = static_cast<int16_t>(x), r.right = static_cast<int16_t>(x + 1);
    }
    PaintRect(&r);
  }
  RestoreDrawingState(&etat);
}
