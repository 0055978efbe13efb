#include "toolkit/platform/PlatformTextRun.h"

#include <algorithm>
#include <cmath>

#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPortText.h"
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

}  // namespace

// Least form: before `InitFontTable` has run, the fixed advance (6/10 of the text size per byte or
//   unit) and no glyphs; glyphs go only into stores of 3 or 4 bytes a pixel.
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
//   unit) and no glyphs; glyphs go only into stores of 3 or 4 bytes a pixel.
void DrawTextHook(const void* text, int32_t count, Boolean wide) { DrawPortText(text, count, wide); }

float MeasureTextInk(const void* text, int32_t count, Boolean wide, Rect* ink) {
  if (ink) *ink = Rect{0, 0, 0, 0};
  PortRecord* p = CurrentPort();
  if (!p || !text || count <= 0) return 0;
  if (!IsFontBackendReady()) return FixedWidth(count);
  RendererText run(text, count, wide);
  TextBoundsFT(p, run.text, run.count, run.wide, ink);
  return MeasureTextFT(run.text, run.count, run.wide);
}

Boolean DrawTextRunInto(KelvoDrawArea* view, float x, float y, const void* text, int32_t count, Boolean wide) {
  PortRecord* p = CurrentPort();
  if (!p || !view || !IsFontBackendReady()) return false;
  RendererText run(text, count, wide);
  // Underlined, outlined and shadowed text writes more than its glyphs' blends.
  if (IxelStampRecording()) IxelStampTextRun(p, (p->txFace & (0x04 | 0x08 | 0x10)) == 0);
  DrawTextFT(view, x, y, run.text, run.count, run.wide);
  return true;
}

Boolean PortPixelView(const PortRecord* port, KelvoDrawArea* view) { return port && PortArea(port, view); }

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
