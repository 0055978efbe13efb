/*
 * Turns theme brush numbers into pen or background settings of the current port. Brushes from 0 up
 * are built as pixel patterns on first use and kept in gCache, which the pen and background
 * setters share; negative ones use plain patterns and colours. A cached pattern stays until
 * IxelFreeThemeBrushCache empties the slots, so a changed theme or dark mode shows in a filled
 * slot only after that call.
 */
#include "toolkit/themes/IxelThemeBrushes.h"

#include <cstring>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeDraw.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"

using namespace themedraw;

namespace {

// gCache is indexed by the brush number itself, so this must stay above kThemeBrushLast.
constexpr int32_t kSlots = 104;
// Stays across resets: ports may still point into the brushes.
PixPatHandle gCache[kSlots] = {};

const uint8_t kBlack[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t kWhite[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// A full-colour pattern of w x h pixels (four bytes each) copied from pixels.
PixPatHandle MakePattern(const uint8_t* pixels, int16_t w, int16_t h, const char* tags) {
  // Numbers the three blocks of one pattern: tags "AwA" gives AwA1 for the pattern, AwA2 for the
  // map and AwA3 for the pixels.
  auto tag = [&](int i) { return static_cast<OSType>((tags[0] << 24) | (tags[1] << 16) | (tags[2] << 8) | ('1' + i)); };
  auto pp = reinterpret_cast<PixPatHandle>(IxelNewHandleClear(sizeof(PixPat), tag(0)));
  if (!pp) return nullptr;
  (*pp)->patType = 1;
  Handle map = IxelNewHandleClear(sizeof(PixMap), tag(1));
  const int32_t bytes = w * h * 4;
  Handle data = IxelNewHandle(bytes, tag(2));
  if (!map || !data) {
    if (map) IxelDisposeHandle(map);
    if (data) IxelDisposeHandle(data);
    IxelDisposeHandle(reinterpret_cast<Handle>(pp));
    return nullptr;
  }
  std::memcpy(*data, pixels, static_cast<size_t>(bytes));
  PixMap pm{};
  pm.rowBytes = static_cast<int16_t>(w * 4);
  pm.bounds = {0, 0, h, w};
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  pm.flags = 1;
  pm.scale = 1;
  std::memcpy(*map, &pm, sizeof pm);
  (*pp)->patMap = map;
  (*pp)->patData = data;
  return pp;
}

PixPatHandle CellPattern(int16_t brush) {
  auto cell = std::make_unique<ThemeBrushCell>();
  for (int16_t id : {brush, GetThemeBrushSubstitute(brush)}) {
    // The first read fetches only 4 bytes, enough to check the width and height; the full size is
    // worked out from them, so the limits must hold before the second read fills the cell.
    if (ThemeItem(FourCC("tbrh"), id, cell.get(), 4) && cell->width > 0 && cell->height > 0 &&
        cell->width <= kThemeBrushMax && cell->height <= kThemeBrushMax &&
        ThemeItem(FourCC("tbrh"), id, cell.get(), ThemeBrushCellSize(*cell)))
      return MakePattern(cell->pixels, cell->width, cell->height, "AwA");
  }
  return nullptr;
}

bool BrushColour(int16_t brush, RGBColor* out) { return ThemeItem(FourCC("rgbb"), brush, out, sizeof *out); }

PixPatHandle FlatPattern(const RGBColor& c) {
  // Stays across resets: a scratch buffer.
  static uint8_t pixels[64 * 64 * 4];
  for (int32_t i = 0; i < 64 * 64; ++i) {
    // Bytes run blue, green, red, then 255, and each takes the high half of its component: 0xEE13
    // becomes 0xEE.
    pixels[4 * i] = static_cast<uint8_t>(c.blue >> 8);
    pixels[4 * i + 1] = static_cast<uint8_t>(c.green >> 8);
    pixels[4 * i + 2] = static_cast<uint8_t>(c.red >> 8);
    pixels[4 * i + 3] = 255;
  }
  return MakePattern(pixels, 64, 64, "AwA");
}

bool InRange(int16_t brush) { return brush >= kThemeBrushFirst && brush <= kThemeBrushLast; }

}  // namespace

Boolean IxelSetThemePenBrush(int16_t brush) {
  if (!InRange(brush)) return false;
  // Asks for the brush's own cell, so a flat pattern that the background setter cached for a brush
  // without one is not used here; such a brush is drawn in its colour instead.
  if (brush >= 0 && HasThemeItem(FourCC("tbrh"), brush)) {
    if (!gCache[brush]) gCache[brush] = CellPattern(brush);
    if (gCache[brush]) {
      PenPixPat(gCache[brush]);
      return true;
    }
  }
  PenPat(kBlack);
  RGBColor c;
  if (brush == -2) ForeColor(30);
  else if (brush >= 0 && BrushColour(brush, &c)) RGBForeColor(&c);
  else ForeColor(33);
  return true;
}

Boolean IxelSetThemeBackBrush(int16_t brush) {
  if (!InRange(brush)) return false;
  if (brush < 0) {
    BackPat(kWhite);
    if (brush == -2) BackColor(30);
    if (brush == -1) BackColor(33);
    return true;
  }
  if (!gCache[brush]) gCache[brush] = CellPattern(brush);
  if (!gCache[brush]) {
    RGBColor c;
    const int16_t sub = GetThemeBrushSubstitute(brush);
    // Reached when neither the brush nor its substitute gave a cell. The brush's own colour comes
    // first, then for 1 to 6 the substitute's, then a grey: outside the Mac look and dark mode,
    // brush 103 gets 0xF000 and others 0xC000.
    if (!BrushColour(brush, &c) && !(brush >= 1 && brush <= 6 && BrushColour(sub, &c))) {
      uint16_t g;
      if (IsThemeMacLook()) g = 0xEE13;
      else if (IsDarkMode()) g = 0x2B84;
      else g = brush == 103 ? 0xF000 : 0xC000;
      c = {g, g, g};
    }
    gCache[brush] = FlatPattern(c);
  }
  if (gCache[brush]) BackPixPat(gCache[brush]);
  return true;
}

Boolean IxelSetWindowThemeBackground(IxelWindowRecord* window, int16_t brush, Boolean update) {
  if (!window) return false;
  PortRecord* saved = CurrentPort();
  // EraseRect and InvalRect work on the current port, so the window's port must be set first, and
  // the brush before the erase, which paints with it.
  SetPort(&window->port);
  window->backgroundBrush = brush;
  IxelSetThemeBackground(brush, window->port.depth, 1);
  if (update) {
    Rect r = window->port.portRect;
    EraseRect(&r);
    InvalRect(&r);
  }
  SetPort(saved);
  return true;
}

void IxelFreeThemeBrushCache() {
  for (PixPatHandle& p : gCache) {
    DisposePixPat(p);
    // An empty slot makes the next use build the pattern again from the theme then in force.
    p = nullptr;
  }
}

int16_t GetThemeBackColorConst() { return IsDarkMode() ? 33 : 30; }
