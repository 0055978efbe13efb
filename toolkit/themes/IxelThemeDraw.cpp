#include "toolkit/themes/IxelThemeDraw.h"

#include <cstring>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeSlices.h"

namespace themedraw {

SavedState::SavedState(bool normalize) {
  IxelGetThemeDrawingState(&saved);
  if (normalize) IxelNormalizeThemeDrawingState();
}

SavedState::~SavedState() {
  if (saved) IxelSetThemeDrawingState(saved, 1);
}

Rect Outset(const Rect& r, const Rect& m) {
  return R(r.top - m.top, r.left - m.left, r.bottom + m.bottom, r.right + m.right);
}

void Fore(uint16_t r, uint16_t g, uint16_t b) {
  RGBColor c{r, g, b};
  RGBForeColor(&c);
}

void ForeGrey(uint16_t grey) { Fore(grey, grey, grey); }

void BackGrey(uint16_t grey) {
  RGBColor c{grey, grey, grey};
  RGBBackColor(&c);
}

namespace {
RGBColor Of24(uint32_t rgb) {
  auto c = [](uint32_t v) { return static_cast<uint16_t>((v & 0xFF) * 257); };
  return {c(rgb >> 16), c(rgb >> 8), c(rgb)};
}
}  // namespace

void ForeRGB24(uint32_t rgb) {
  RGBColor c = Of24(rgb);
  RGBForeColor(&c);
}

void BackRGB24(uint32_t rgb) {
  RGBColor c = Of24(rgb);
  RGBBackColor(&c);
}

void Line(int32_t h0, int32_t v0, int32_t h1, int32_t v1) {
  MoveTo(static_cast<int16_t>(h0), static_cast<int16_t>(v0));
  LineTo(static_cast<int16_t>(h1), static_cast<int16_t>(v1));
}

void LineOn(int32_t h, int32_t v) { LineTo(static_cast<int16_t>(h), static_cast<int16_t>(v)); }

bool ThemeItem(OSType tag, int32_t id, void* out, int32_t size) {
  Collection theme = GetCurrentTheme();
  if (!theme) return false;
  int32_t have = 0;
  if (GetCollectionItem(theme, tag, id, &have, nullptr) != noErr || have < size) return false;
  // Most items are a few words, read at every frame or hit test: no allocation for them.
  uint8_t small[256];
  std::unique_ptr<uint8_t[]> large;
  uint8_t* bytes = small;
  if (have >= static_cast<int32_t>(sizeof small)) {
    large.reset(new uint8_t[static_cast<size_t>(have) + 1]);
    bytes = large.get();
  }
  if (GetCollectionItem(theme, tag, id, &have, bytes) != noErr) return false;
  std::memcpy(out, bytes, static_cast<size_t>(size));
  return true;
}

bool HasThemeItem(OSType tag, int32_t id) {
  Collection theme = GetCurrentTheme();
  return theme && GetCollectionItem(theme, tag, id, nullptr, nullptr) == noErr;
}

bool ThemeMargin(int32_t id, Rect* out) { return ThemeItem(FourCC("trct"), id, out, sizeof(Rect)); }

std::unique_ptr<ThemeIconCell> Icon(int32_t id, OSType tag) {
  std::unique_ptr<ThemeIconCell> cell(new ThemeIconCell);  // left uninitialised: the item fills it
  if (!GetThemeIconCell(tag, id, cell.get())) return nullptr;
  return cell;
}

std::unique_ptr<ThemeMaskCell> Mask(int32_t id) {
  std::unique_ptr<ThemeMaskCell> cell(new ThemeMaskCell);
  if (!GetThemeMaskCell(id, cell.get())) return nullptr;
  return cell;
}

bool IconSize(int32_t id, int16_t* w, int16_t* h, OSType tag) {
  int16_t size[2];
  if (!ThemeItem(tag, id, size, sizeof size) || size[0] <= 0 || size[1] <= 0) return false;
  if (w) *w = size[0];
  if (h) *h = size[1];
  return true;
}

void PaintLayer(int32_t id, const Rect& r, uint8_t grey) {
  if (Empty(r)) return;
  if (auto mask = Mask(id)) DrawThemeMask(mask.get(), &r, grey);
}

void DrawLayeredCell(const ThemeIconCell* cell, int32_t layerBase, const Rect& r) {
  PaintLayer(layerBase, r, 0);
  if (!Empty(r)) DrawThemeCell(cell, &r, 0);
  PaintLayer(layerBase + 1, r, 255);
}

void FallbackPicture(int16_t id, const Rect* r) {
  if (!r) return;
  SavedState state;
  ForeColor(33);
  BackColor(30);
  DrawPicture(GetPicture(id), r);
}

bool ThemeEffect(int32_t id, uint8_t* out) {
  Collection theme = GetCurrentTheme();
  if (!theme) return false;
  int32_t size = 0;
  if (GetCollectionItem(theme, FourCC("ttxe"), id, &size, nullptr) != noErr || size < 2) return false;
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(size)]);
  if (GetCollectionItem(theme, FourCC("ttxe"), id, &size, bytes.get()) != noErr) return false;
  int16_t count;
  std::memcpy(&count, bytes.get(), 2);
  // Only the entries that are really there are kept.
  int64_t fit = (static_cast<int64_t>(size) - 2) / 10;
  if (fit > 16) fit = 16;
  if (count < 0) count = 0;
  if (count > fit) count = static_cast<int16_t>(fit);
  std::memset(out, 0, kEffectMax);
  std::memcpy(out, &count, 2);
  std::memcpy(out + 2, bytes.get() + 2, static_cast<size_t>(count) * 10);
  return true;
}

int16_t EffectFirstOffset(const uint8_t* effect) {
  int16_t count, dv = 0;
  std::memcpy(&count, effect, 2);
  if (count > 0) std::memcpy(&dv, effect + 2 + 6, 2);
  return dv;
}

}  // namespace themedraw
