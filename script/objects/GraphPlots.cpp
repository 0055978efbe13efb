// Graph methods that bring a Surface, a plot of RawTable values and a palette button's face
// onto a Graph surface.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>

#include "engine/drawing/JeuPictures.h"
#include "script/objects/GraphMethods.h"
#include "script/objects/RawTables.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/SurfaceInternal.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

int16_t Plot16(double v) { return static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0)); }
bool NumberAt(ScriptState* L, int index) { return lua_gettop(L) >= index && lua_isnumber(L, index); }

// The colours of the current port, put back when the drawing ends.
struct CouleursGardees {
  RGBColor fore{}, back{};
  CouleursGardees() {
    GetForeColor(&fore);
    GetBackColor(&back);
  }
  ~CouleursGardees() {
    RGBForeColor(&fore);
    RGBBackColor(&back);
  }
};

}  // namespace

// DrawSurface(surface [, left, top [, right, bottom [, centre x [, centre y]]]]): the Surface
// copied into the rectangle, at its own size where the rectangle is empty, centred on the
// centre when one is given; 1 (0 without a surface argument).
int GraphDrawSurface(ScriptState* L) {
  if (lua_gettop(L) < 2) {
    lua_pushnumber(L, 0);
    return 1;
  }
  SurfaceRecord* s = SurfaceArg(L, 2);
  ScriptGraphOnPort(L, [&] {
    if (s == nullptr || s->port == nullptr) return;
    const CouleursGardees gardees;
    Rect to{};
    if (NumberAt(L, 3)) to.left = to.right = Plot16(lua_tonumber(L, 3));
    if (NumberAt(L, 4)) to.top = to.bottom = Plot16(lua_tonumber(L, 4));
    if (NumberAt(L, 5)) to.right = Plot16(lua_tonumber(L, 5));
    if (NumberAt(L, 6)) to.bottom = Plot16(lua_tonumber(L, 6));
    Rect from{};
    GetPortBoundsRect(reinterpret_cast<GrafPtr>(s->port), &from);
    if (to.left == to.right) to.right = Plot16(to.left + (from.right - from.left));
    if (to.top == to.bottom) to.bottom = Plot16(to.top + (from.bottom - from.top));
    if (NumberAt(L, 7) || NumberAt(L, 8)) {
      const double cx = NumberAt(L, 7) ? lua_tonumber(L, 7) : 0, cy = NumberAt(L, 8) ? lua_tonumber(L, 8) : 0;
      OffsetRect(&to, Plot16(cx - (to.left + to.right) / 2.0), Plot16(cy - (to.top + to.bottom) / 2.0));
    }
    ForeColor(kBlackColor);
    BackColor(kWhiteColor);
    GrafPtr port = nullptr;
    MacGetPort(&port);
    CopyBits(GetPortBitMapForCopyBits(s->port), GetPortBitMapForCopyBits(reinterpret_cast<PortRecord*>(port)), &from, &to, 0,
             nullptr);
  });
  lua_pushnumber(L, 1);
  return 1;
}

namespace {

// The plotted window of a table: its first value and how many.
struct FenetreTable {
  int32_t start, n;
};

FenetreTable FenetreDessin(ScriptState* L, int32_t count) {
  const int top = lua_gettop(L);
  if (top < 7) return {0, count};
  int32_t start = top >= 8 ? GetIntArg(L, 8) : -1;
  if (start >= count - 1) start = count - 2;
  start = std::max(start, 0);
  const int32_t asked = GetIntArg(L, 7);
  const int32_t n = asked >= 0 && int64_t{start} + asked <= count ? asked : count - start;
  return {start, std::max(n, 0)};
}

double ValeurTable(const RawTableRecord* t, int32_t i) {
  return t->contentType == 1 ? static_cast<const int32_t*>(t->values)[i] : static_cast<const float*>(t->values)[i];
}

// The value of column i of `columns` over the window's n values from `start`; `fin` is where
// the previous column ended.
double ValeurColonne(const RawTableRecord* t, FenetreTable w, int32_t columns, int32_t i, int32_t* fin) {
  const double step = static_cast<double>(w.n) / columns;
  if (step >= 1) {
    const auto end = std::min<int32_t>(static_cast<int32_t>((i + 1) * step), w.n);
    if (end <= *fin) return ValeurTable(t, w.start + std::min(*fin, w.n - 1));
    double sum = 0;
    for (int32_t k = *fin; k < end; ++k) sum += ValeurTable(t, w.start + k);
    const double mean = sum / (end - *fin);
    *fin = end;
    return mean;
  }
  const double at = (i + 1) * step;
  const auto k = static_cast<int32_t>(at);
  if (k >= w.n - 1) return ValeurTable(t, w.start + w.n - 1);
  const double f = at - k;
  return ValeurTable(t, w.start + k) * (1 - f) + ValeurTable(t, w.start + k + 1) * f;
}

}  // namespace

// DrawRawTable(table [, left [, top [, right [, bottom [, count [, start [, min [, max]]]]]]]]):
// the window's values plotted as a line with the pen over the erased rectangle, one point a
// column; min and max give the range (the window's own when max is below min). A flat range
// draws its line across the middle.
int GraphDrawRawTable(ScriptState* L) {
  const int top = lua_gettop(L);
  RawTableRecord* t = top >= 2 ? GetLiveRawTableArg(L, 2) : nullptr;
  if (t == nullptr || t->count <= 0 || t->values == nullptr) return 0;
  return ScriptGraphOnPort(L, [&] {
    GrafPtr port = nullptr;
    MacGetPort(&port);
    Rect r{};
    if (port != nullptr) GetPortBoundsRect(port, &r);
    r.left = static_cast<int16_t>(top >= 3 ? GetIntArg(L, 3) : 0);
    if (top >= 4) r.top = static_cast<int16_t>(GetIntArg(L, 4));
    if (top >= 5) r.right = static_cast<int16_t>(GetIntArg(L, 5));
    if (top >= 6) r.bottom = static_cast<int16_t>(GetIntArg(L, 6));
    const FenetreTable w = FenetreDessin(L, t->count);
    double low = top >= 9 ? lua_tonumber(L, 9) : -1;
    double high = top >= 10 ? lua_tonumber(L, 10) : top == 9 ? low - 1 : -2;
    if (high < low && w.n > 0) {
      double a = ValeurTable(t, w.start), b = a;
      for (int32_t k = 1; k < w.n; ++k) {
        a = std::min(a, ValeurTable(t, w.start + k));
        b = std::max(b, ValeurTable(t, w.start + k));
      }
      high = b;
      if (top < 5) low = a;
    }
    EraseRectThemed(&r);
    const int32_t columns = r.right - r.left, height = r.bottom - r.top;
    if (columns <= 0 || w.n <= 0) return;
    int32_t fin = 0;
    for (int32_t i = 0; i < columns; ++i) {
      const double v = ValeurColonne(t, w, columns, i, &fin);
      const double y = high > low ? r.bottom - 1 - std::floor((v - low) * height / (high - low)) : r.bottom - 1 - height / 2;
      const int16_t x = Plot16(r.left + i), yy = Plot16(std::isfinite(y) ? y : r.bottom - 1);
      if (i == 0) MoveTo(x, yy);
      else LineTo(x, yy);
    }
  });
}

// DrawPaletteButton(left, top, right, bottom [, pressed [, hover]]): a palette button's face,
// the mouse-over look forced for the call when hover is given.
int GraphDrawPaletteButton(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 5) return 0;
  const Rect r{static_cast<int16_t>(GetIntArg(L, 3)), static_cast<int16_t>(GetIntArg(L, 2)),
               static_cast<int16_t>(GetIntArg(L, 5)), static_cast<int16_t>(GetIntArg(L, 4))};
  const bool pressed = top >= 6 && static_cast<uint8_t>(GetIntArg(L, 6)) != 0;
  return ScriptGraphOnPort(L, [&] {
    const bool survol = IsRedessinSurvolControle();
    if (top >= 7) SetRedessinSurvolControle(GetIntArg(L, 7) != 0);
    DessineFondBouton(&r, pressed);
    SetRedessinSurvolControle(survol);
  });
}
