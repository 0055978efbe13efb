#include "toolkit/platform/PlatformTextRun.h"

#include <algorithm>
#include <cmath>

#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/platform/IxelFontBackend.h"
#include "toolkit/platform/IxelFreeTypeText.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/KelvoDrawArea.h"
#include "toolkit/render/IxelPathFill.h"

namespace {
// Before the font table is built the fixed advance stands in: 6/10 of the size.
float FixedWidth(int32_t count) {
  int16_t size = GetPortTextSize();
  return static_cast<float>(count) * static_cast<float>(size > 0 ? size : 12) * 0.6f;
}

// The port's store seen from portRect's top-left corner.
bool PortArea(const PortRecord* p, KelvoDrawArea* view) {
  auto* store = static_cast<const KelvoDrawArea*>(p->surfaceAlias);
  if (!store || !store->pixels || !p->drawBase || store->bytesPerPixel < 1) return false;
  *view = *store;
  int64_t offset = p->drawBase - reinterpret_cast<Ptr>(store->pixels);
  if (offset < 0) return false;
  int32_t scale = store->scale > 0 ? store->scale : 1;
  int64_t dy = offset / store->rowBytes, dx = offset % store->rowBytes / store->bytesPerPixel;
  view->pixels = store->pixels + offset;
  view->width = store->width - static_cast<int32_t>(dx / scale);
  view->height = store->height - static_cast<int32_t>(dy / scale);
  view->ownsPixels = 0;
  return view->width > 0 && view->height > 0;
}
// Narrows the view to the port's clip, as its bounding box in port units (an upright clip
// only), and moves the pen point into it; false when nothing of the view is left.
bool ClipArea(const PortRecord* p, KelvoDrawArea* view, float* x, float* y) {
  if (!p->clipRgn || !*p->clipRgn || p->clipAngle != 0) return true;
  const Rect box = (*p->clipRgn)->rgnBBox;
  const int32_t left = std::max<int32_t>(box.left - p->portRect.left, 0);
  const int32_t top = std::max<int32_t>(box.top - p->portRect.top, 0);
  const int32_t right = std::min<int32_t>(box.right - p->portRect.left, view->width);
  const int32_t bottom = std::min<int32_t>(box.bottom - p->portRect.top, view->height);
  if (right <= left || bottom <= top) return false;
  const int32_t scale = view->scale > 0 ? view->scale : 1;
  view->pixels += static_cast<int64_t>(top) * scale * view->rowBytes +
                  static_cast<int64_t>(left) * scale * view->bytesPerPixel;
  view->width = right - left;
  view->height = bottom - top;
  *x -= static_cast<float>(left);
  *y -= static_cast<float>(top);
  return true;
}
// Text as the renderer takes it: symbol fonts' bytes move to the private-use range from
// 0xF000, other 8-bit text goes through the font's character map.
struct RendererText {
  const void* text = nullptr;
  int32_t count = 0;
  Boolean wide = false;
  void* converted = nullptr;
  UniChar symbols[256];
  RendererText(const void* source, int32_t n, Boolean isWide) {
    const PortRecord* p = CurrentPort();
    if (isWide || !p) {
      text = source;
      count = n;
      wide = isWide;
      return;
    }
    const auto* bytes = static_cast<const uint8_t*>(source);
    if (IsFontSymbolMapped(p->txFont) && n <= 256) {
      for (int32_t i = 0; i < n; ++i) symbols[i] = static_cast<UniChar>(0xF000 + bytes[i]);
      text = symbols;
      count = n;
      wide = true;
      return;
    }
    converted = ConvertTextForFont(p->txFont, static_cast<const char*>(source), n, &count, &wide);
    text = converted;
  }
  ~RendererText() { ReleaseConvertedString(converted); }
};
// A redraw coordinate kept within [low, high] of the port, whatever the pen's place.
int16_t DansPort(float v, int16_t low, int16_t high) {
  if (!(v >= low)) return low;
  if (v > high) return high;
  return static_cast<int16_t>(v);
}

}  // namespace

// Least form: before `InitFontTable` has run, the fixed advance (6/10 of the text size per byte or
//   unit) and no glyphs; glyphs go only into stores of 3 or 4 bytes a pixel, and the port's clip
//   region is applied as its bounding box (a turned clip not at all).
float MeasureTextWidth(const void* text, int32_t count, Boolean wide) {
  if (!text || count <= 0) return 0;
  if (!IsFontBackendReady()) return FixedWidth(count);
  RendererText run(text, count, wide);
  return MeasureTextFT(run.text, run.count, run.wide);
}

float MeasureTextBounds(const void* text, int32_t count, Boolean wide, RectF* out) {
  const float width = MeasureTextWidth(text, count, wide);
  if (out) {
    FontInfo info{};
    GetFontInfo(&info);
    *out = RectF{0, -static_cast<float>(info.ascent), width, static_cast<float>(info.descent)};
  }
  return width;
}

// Least form: before `InitFontTable` has run, the fixed advance (6/10 of the text size per byte or
//   unit) and no glyphs; glyphs go only into stores of 3 or 4 bytes a pixel, and the port's clip
//   region is applied as its bounding box (a turned clip not at all).
void DrawTextHook(const void* text, int32_t count, Boolean wide) {
  PortRecord* p = CurrentPort();
  if (!p || !text || count <= 0) return;
  float x = p->penLocF[0], y = p->penLocF[1];
  KelvoDrawArea view;
  const float ox = x - p->portRect.left, oy = y - p->portRect.top;
  float ax = ox, ay = oy;
  // A clip that leaves nothing only moves the pen.
  if (IsFontBackendReady() && PortArea(p, &view) && ClipArea(p, &view, &ax, &ay)) {
    float ex = x, ey = y;
    RendererText run(text, count, wide);
    // Underlined, outlined and shadowed text writes more than its glyphs' blends.
    if (IxelStampRecording()) IxelStampTextRun(p, (p->txFace & (0x04 | 0x08 | 0x10)) == 0);
    DrawTextFT(&view, ax, ay, run.text, run.count, run.wide, &ex, &ey);
    ex += p->portRect.left + (ox - ax);
    ey += p->portRect.top + (oy - ay);
    float size = p->txSize > 0 ? p->txSize : 12;
    const Rect& r = p->portRect;
    const int16_t left = DansPort(std::floor(std::min(x, ex) - size), r.left, r.right);
    const int16_t top = DansPort(std::floor(std::min(y, ey) - size * 1.5f), r.top, r.bottom);
    const int16_t right = DansPort(std::ceil(std::max(x, ex) + size), r.left, r.right);
    const int16_t bottom = DansPort(std::ceil(std::max(y, ey) + size * 0.5f), r.top, r.bottom);
    if (left < right && top < bottom) InvalRectCoords(left, top, right, bottom);
    IxelMoveToF(ex, ey);
    return;
  }
  float w = MeasureTextWidth(text, count, wide);
  if (p->txAngle != 0) {
    float a = p->txAngle * 0.017453294f;
    IxelMoveToF(x + std::cos(a) * w, y - std::sin(a) * w);
  } else {
    IxelMoveToF(x + w, y);
  }
}

int32_t TextDrawBeginHook() {
  return 0;
}

void TextDrawStepHook(int32_t) {}

void TextDrawEndHook() {}

void MarkPortDrawingText() {
  if (PortRecord* p = CurrentPort()) p->drawingText = 1;
}

void ClearPortDrawingText() {
  if (PortRecord* p = CurrentPort()) p->drawingText = 0;
}
