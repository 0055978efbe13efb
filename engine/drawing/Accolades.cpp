#include "engine/drawing/Accolades.h"

#include <algorithm>

#include "engine/drawing/Courbes.h"

namespace {

// Two curves meeting at the tip in the middle of the long side.
void Accolade(const Rect* r, bool verticale, int32_t milieu) {
  if (r == nullptr) return;
  const int32_t l = r->left, t = r->top, rt = r->right, b = r->bottom;
  if (verticale) {
    const int32_t cy = (t + b) / 2, cx = (l + rt) / 2;
    DessineCourbe(rt, t, cx, (t + cy) / 2, l, cy, 1, milieu);
    DessineCourbe(l, cy, cx, (cy + b) / 2, rt, b, milieu, 1);
  } else {
    const int32_t cx = (l + rt) / 2, cy = (t + b) / 2;
    DessineCourbe(l, b, (l + cx) / 2, cy, cx, t, 1, milieu);
    DessineCourbe(cx, t, (cx + rt) / 2, cy, rt, b, milieu, 1);
  }
}

}  // namespace

void DessineAccoladeVerticale(const Rect* r, int16_t size) { Accolade(r, true, std::max<int16_t>(size, 1)); }
void DessineAccoladeHorizontale(const Rect* r, int16_t size) { Accolade(r, false, std::max<int16_t>(size, 1)); }
void DessineAccoladeGroupe(const Rect* r, int16_t, int16_t, int16_t thickness, int16_t) {
  Accolade(r, true, std::max<int16_t>(thickness, 2));
}
void DessineAccoladeGroupeHorizontale(const Rect* r, int16_t, int16_t, int16_t thickness, int16_t) {
  Accolade(r, false, std::max<int16_t>(thickness, 2));
}
