#include "toolkit/drawing/IxelPortText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/RegionInternal.h"
#include "toolkit/platform/IxelFontBackend.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/KelvoDrawArea.h"
#include "toolkit/platform/PlatformTextRun.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292222222222;

// The ink box turned about the pen by the angle (degrees, counter-clockwise on screen),
// as the box of its turned corners grown by one pixel.
Rect TurnedBox(const Rect& ink, double angle) {
  const double a = angle * kDegreesToRadians;
  const int16_t xs[2] = {ink.left, ink.right}, ys[2] = {ink.top, ink.bottom};
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (int16_t x : xs)
    for (int16_t y : ys) {
      const double r = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
      const double b = std::atan2(-static_cast<double>(y), static_cast<double>(x)) + a;
      const int32_t tx = static_cast<int32_t>(r * std::cos(b)), ty = static_cast<int32_t>(-r * std::sin(b));
      left = std::min(left, tx), right = std::max(right, tx), top = std::min(top, ty), bottom = std::max(bottom, ty);
    }
  return Rect{static_cast<int16_t>(top - 1), static_cast<int16_t>(left - 1), static_cast<int16_t>(bottom + 1),
              static_cast<int16_t>(right + 1)};
}

// The drawing area in pixel buffer units (from portRect's top-left), cut to the buffer and
// to the clip's box; false when nothing is left.
bool AreaInBuffer(const PortRecord* p, const Rect& box, const KelvoDrawArea& view, int32_t out[4]) {
  const int32_t px = static_cast<int32_t>(p->penLocF[0] - p->portRect.left);
  const int32_t py = static_cast<int32_t>(p->penLocF[1] - p->portRect.top);
  int32_t left = std::max(px + box.left, 0), top = std::max(py + box.top, 0);
  int32_t right = std::min(px + box.right, view.width), bottom = std::min(py + box.bottom, view.height);
  auto coupe = [&](RgnHandle rgn) {
    const Rect clip = (*rgn)->rgnBBox;
    left = std::max(left, clip.left - p->portRect.left), top = std::max(top, clip.top - p->portRect.top);
    right = std::min(right, clip.right - p->portRect.left), bottom = std::min(bottom, clip.bottom - p->portRect.top);
  };
  if (p->clipRgn && *p->clipRgn && p->clipAngle == 0) coupe(p->clipRgn);
  if (p->visRgn && *p->visRgn) coupe(p->visRgn);
  out[0] = left, out[1] = top, out[2] = right, out[3] = bottom;
  return left < right && top < bottom;
}

// Whether the port may draw at the local point: inside its visible region and its unturned clip.
bool PointDessinable(const PortRecord* p, int16_t h, int16_t v) {
  const Point pt{v, h};
  if (p->visRgn && *p->visRgn && !PtInRgn(pt, p->visRgn)) return false;
  return !(p->clipRgn && *p->clipRgn && p->clipAngle == 0 && !PtInRgn(pt, p->clipRgn));
}

// Glyphs drawn through a view of the buffer limited to the area. Where the visible region or
// the clip is not a rectangle (an update of two strips, say), the pixels of the area outside
// them are put back after the glyphs: what was not erased is not drawn over again.
void DrawInArea(PortRecord* p, KelvoDrawArea view, const int32_t a[4], const void* text, int32_t length,
                Boolean wide) {
  const int32_t scale = view.scale > 0 ? view.scale : 1;
  view.pixels += static_cast<int64_t>(a[1]) * scale * view.rowBytes + static_cast<int64_t>(a[0]) * scale * view.bytesPerPixel;
  view.width = a[2] - a[0];
  view.height = a[3] - a[1];
  const bool masque = (p->visRgn && *p->visRgn && !RgnIsRect(p->visRgn)) ||
                      (p->clipRgn && *p->clipRgn && p->clipAngle == 0 && !RgnIsRect(p->clipRgn));
  const int64_t ligne = static_cast<int64_t>(view.width) * scale * view.bytesPerPixel;
  const int64_t lignes = static_cast<int64_t>(view.height) * scale;
  std::vector<uint8_t> avant;
  if (masque) {
    avant.resize(static_cast<size_t>(ligne * lignes));
    for (int64_t y = 0; y < lignes; ++y)
      std::memcpy(avant.data() + y * ligne, view.pixels + y * view.rowBytes, static_cast<size_t>(ligne));
  }
  DrawTextRunInto(&view, p->penLocF[0] - p->portRect.left - static_cast<float>(a[0]),
                  p->penLocF[1] - p->portRect.top - static_cast<float>(a[1]), text, length, wide);
  if (masque) {
    const int64_t unite = static_cast<int64_t>(scale) * view.bytesPerPixel;
    for (int32_t y = 0; y < view.height; ++y)
      for (int32_t x = 0; x < view.width; ++x) {
        if (PointDessinable(p, static_cast<int16_t>(a[0] + x + p->portRect.left),
                            static_cast<int16_t>(a[1] + y + p->portRect.top)))
          continue;
        for (int32_t k = 0; k < scale; ++k) {
          const int64_t o = (static_cast<int64_t>(y) * scale + k);
          std::memcpy(view.pixels + o * view.rowBytes + x * unite, avant.data() + o * ligne + x * unite,
                      static_cast<size_t>(unite));
        }
      }
  }
  InvalRectCoords(static_cast<int16_t>(a[0] + p->portRect.left), static_cast<int16_t>(a[1] + p->portRect.top),
                  static_cast<int16_t>(a[2] + p->portRect.left), static_cast<int16_t>(a[3] + p->portRect.top));
}

}  // namespace

// Glyphs go into the port's pixels within the clip's box; pixels outside a clip or visible region
// that is not a rectangle are put back. A turned clip is a recording's (the vector writers apply it).
void DrawPortText(const void* text, int32_t length, Boolean wide) {
  PortRecord* p = CurrentPort();
  if (!p || !text || length <= 0) return;
  Rect ink{};
  const float w = MeasureTextInk(text, length, wide, &ink);
  KelvoDrawArea view;
  // Glyphs of no advance (marks of the music fonts) still draw: the ink box decides.
  if (p->pnVis >= 0 && !p->picSave && ink.left < ink.right && ink.top < ink.bottom && PortPixelView(p, &view)) {
    // The font layer's box ends at the advance on the right: overhanging glyphs, underlines
    // and antialiased edges pass it, by up to half the size across and a quarter down.
    const float size = p->txSize > 0 ? p->txSize : 12;
    const auto across = static_cast<int16_t>(std::ceil(size / 2)), down = static_cast<int16_t>(std::ceil(size / 4));
    Rect box{static_cast<int16_t>(ink.top - 1 - down), static_cast<int16_t>(std::min<int16_t>(ink.left, 0) - across),
             static_cast<int16_t>(ink.bottom + 1 + down),
             static_cast<int16_t>(std::max<int16_t>(ink.right, static_cast<int16_t>(std::ceil(w))) + across)};
    if (p->txAngle != 0) box = TurnedBox(box, p->txAngle);
    int32_t area[4];
    if (AreaInBuffer(p, box, view, area)) DrawInArea(p, view, area, text, length, wide);
  }
  const float x = p->penLocF[0], y = p->penLocF[1];
  if (p->txAngle != 0) {
    const double a = p->txAngle * kDegreesToRadians;
    IxelMoveToF(static_cast<float>(x + w * std::cos(a)), static_cast<float>(y - w * std::sin(a)));
  } else {
    IxelMoveToF(x + w, y);
  }
}

int16_t GetFontFilePath(const char* family, float, int16_t style, char* path, int32_t pathSize) {
  if (path && pathSize > 0) path[0] = 0;
  if (!family || !path || pathSize <= 0) return 0;
  const int16_t number = FontNameToID(family);
  return FindFaceFilePath(number, style, path, pathSize) ? 1 : 0;
}
