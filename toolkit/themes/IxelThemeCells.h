// Theme bitmaps cut into cells: icon cells with masks, frame cells, mask cells,
// brush cells and the frame margins measured on them.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"

// A 32-bit picture: four bytes per pixel, blue, green, red, fourth byte.
struct ThemeBitmap {
  const uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t rowBytes;
};

enum : int32_t { kThemeCellMax = 64, kThemeBrushMax = 128 };

// Stored records (i16 fields, then pixels of four bytes).
struct ThemeIconCell {
  int16_t width, height, opaque;
  uint8_t pixels[kThemeCellMax * kThemeCellMax * 4 * 2];  // colours, then masks
};
struct ThemeMaskCell {
  int16_t width, height;
  uint8_t pixels[kThemeCellMax * kThemeCellMax * 4];
};
struct ThemeBrushCell {
  int16_t width, height;
  uint8_t pixels[kThemeBrushMax * kThemeBrushMax * 4];
};
static_assert(sizeof(ThemeIconCell) == 6 + 8 * 64 * 64);
static_assert(sizeof(ThemeMaskCell) == 4 + 4 * 64 * 64);
static_assert(sizeof(ThemeBrushCell) == 4 + 4 * 128 * 128);
inline int32_t ThemeIconCellSize(const ThemeIconCell& c) { return 6 + 8 * c.width * c.height; }
inline int32_t ThemeMaskCellSize(const ThemeMaskCell& c) { return 4 + 4 * c.width * c.height; }
inline int32_t ThemeBrushCellSize(const ThemeBrushCell& c) { return 4 + 4 * c.width * c.height; }

// The tint of a load: family is a classic colour constant (33 none); sets are bit sets
// over red 1, green 2, blue 4.
struct ThemeTint {
  int32_t family;
  bool enabled;
  int32_t strength;
  uint8_t high, low, middle;
};
// From the theme's colour family (tval 1) and the user's colour (rgbc 0).
void ComputeThemeTint(Collection theme, ThemeTint* tint);
void SetThemeTint(const ThemeTint& tint);
// The pixel (b, g, r) recoloured when the tint is enabled and it is of the family.
void TintThemePixel(const ThemeTint& tint, uint8_t bgr[3]);

// Rows and columns count from 1.
bool LocateThemeCell(const uint8_t* pixels, const Rect* bounds, int32_t rowBytes, int32_t row,
                     int32_t column, int32_t* top, int32_t* bottom, int32_t* left,
                     int32_t* right);
bool CutThemeCell(const ThemeBitmap& bitmap, int32_t row, int32_t column, ThemeIconCell* out);
bool CutThemeMaskCell(const ThemeBitmap& bitmap, int32_t row, int32_t column, ThemeMaskCell* out);
bool CutThemeMaskCellPlain(const ThemeBitmap& bitmap, int32_t row, int32_t column,
                           ThemeMaskCell* out);
bool CutThemeBrushCell(const ThemeBitmap& bitmap, int32_t row, ThemeBrushCell* out);
void CutThemeIconRow(Collection theme, const ThemeBitmap& bitmap, int32_t row, int32_t kind,
                     const int16_t* states);
void CutThemeFrameCells(const ThemeBitmap& bitmap, int32_t row, int32_t column, int32_t kind,
                        int32_t state, bool withCentre, Collection theme);
void CutThemeFrameMasks(const ThemeBitmap& bitmap, int32_t row, int32_t column, int32_t kind,
                        Collection theme);
// Every cell of the theme bitmap layout, into the theme.
void CutThemeBitmap(const ThemeBitmap& bitmap, Collection theme);

// Picture loading of a theme load: tint, bitmap cells and background bytes; the current
// folder is the Themes folder.
void LoadThemePictures(const char* themeName, Collection theme);
