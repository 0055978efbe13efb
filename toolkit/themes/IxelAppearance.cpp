#include "toolkit/themes/IxelAppearance.h"

#include <vector>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace {

// The brush cell of the current theme, or false when missing or malformed.
bool GetBrushCell(int16_t brush, ThemeBrushCell* out) {
  Collection theme = GetCurrentTheme();
  int32_t size = sizeof(ThemeBrushCell);
  if (!theme || GetCollectionItem(theme, FourCC("tbrh"), brush, &size, out) != noErr) return false;
  return out->width >= 0 && out->height >= 0 && out->width <= kThemeBrushMax &&
         out->height <= kThemeBrushMax && size >= ThemeBrushCellSize(*out);
}

PortRecord* gScratch = nullptr;

}  // namespace

int16_t GetThemeBrushSubstitute(int16_t brush) {
  switch (brush) {
    case 1: case 2: return 15;
    case 3: case 5: return 1;
    case 4: case 6: return 2;
    default: return brush;
  }
}

void GetThemeCellAverageColor(const ThemeBrushCell* cell, RGBColor* out) {
  *out = {0, 0, 0};
  int64_t count = static_cast<int64_t>(cell->width) * cell->height;
  if (cell->width <= 0 || cell->height <= 0) return;
  int64_t sum[3] = {0, 0, 0};  // b, g, r
  for (int64_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) sum[c] += cell->pixels[4 * i + c];
  out->red = static_cast<uint16_t>(sum[2] * 256 / count);
  out->green = static_cast<uint16_t>(sum[1] * 256 / count);
  out->blue = static_cast<uint16_t>(sum[0] * 256 / count);
}

OSErr SetThemeTextColor(int16_t textColor, int16_t, Boolean) {
  Collection theme = GetCurrentTheme();
  RGBColor colour;
  int32_t size = sizeof colour;
  if (!theme || GetCollectionItem(theme, FourCC("rgbc"), textColor, &size, &colour) != noErr)
    return themeInvalidTextColorErr;
  RGBForeColor(&colour);
  return noErr;
}

OSErr GetThemeBrushAsColor(int16_t brush, int16_t, Boolean, RGBColor* out) {
  static ThemeBrushCell cell;
  if (!GetBrushCell(brush, &cell) && !GetBrushCell(GetThemeBrushSubstitute(brush), &cell))
    return themeInvalidBrushErr;
  if (out) GetThemeCellAverageColor(&cell, out);
  return noErr;
}

OSErr GetTheme(Collection collection) {
  if (!collection) return paramErr;
  Collection theme = GetCurrentTheme();
  if (!theme) return noErr;
  return CopyCollection(theme, collection) ? noErr : paramErr;
}

Boolean IsThemeInColor() { return 1; }
OSErr GetThemeAccentColors(void*) { return themeHasNoAccentsErr; }
Boolean IsValidAppearanceFileType(OSType) { return 0; }
OSErr RegisterAppearanceClient() { return noErr; }
OSErr UnregisterAppearanceClient() { return noErr; }
Boolean IsAppearanceClient(const void*) { return 1; }

OSErr GetThemeScrollBarThumbStyle(int16_t* style) {
  if (style) *style = 0;
  return noErr;
}

OSErr GetThemeMenuSeparatorHeight(int16_t* height) {
  if (height) *height = 2;
  return noErr;
}

void LocalToGlobalRgn(RgnHandle region) {
  Point origin = {0, 0};
  LocalToGlobal(&origin);
  OffsetRgn(region, origin.h, origin.v);
}

void GlobalToLocalRgn(RgnHandle region) {
  Point origin = {0, 0};
  LocalToGlobal(&origin);
  OffsetRgn(region, static_cast<int16_t>(-origin.h), static_cast<int16_t>(-origin.v));
}

PortRecord* UseThemeScratchPort() {
  GrafPtr previous = nullptr;
  GetPort(&previous);
  if (!gScratch) gScratch = NewOffscreenPortDisplayScale(1, 1, 32);
  if (gScratch) SetPort(gScratch);
  return previous;
}
