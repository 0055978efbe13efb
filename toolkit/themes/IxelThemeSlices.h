// Drawing theme cells on the current port: one cell or mask scaled into a rect, a
// cell split around a stretched centre, and three-slice rows and columns.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/themes/IxelThemeCells.h"

void BlitThemeCell(const ThemeIconCell* cell, const Rect* dst, Boolean keepAlpha);
void DrawThemeCell(const ThemeIconCell* cell, const Rect* dst, Boolean keepAlpha);
void TintThemeMask(const ThemeMaskCell* cell, const Rect* dst, uint8_t grey);
void DrawThemeMask(const ThemeMaskCell* cell, const Rect* dst, uint8_t grey);
void DrawThemeCellSplit(const ThemeIconCell* cell, const Rect* dst);
void DrawThemeCellRow(const ThemeIconCell* left, const ThemeIconCell* middle,
                      const ThemeIconCell* right, const Rect* dst, const Rect* insets,
                      Boolean stretch, Boolean keepAlpha);
void DrawThemeCellColumn(const ThemeIconCell* top, const ThemeIconCell* middle,
                         const ThemeIconCell* bottom, const Rect* dst, const Rect* insets,
                         Boolean stretch, Boolean keepAlpha);
void DrawThemeMaskRow(const ThemeMaskCell* left, const ThemeMaskCell* middle,
                      const ThemeMaskCell* right, const Rect* dst, const Rect* insets,
                      Boolean stretch, uint8_t grey);
void DrawThemeMaskColumn(const ThemeMaskCell* top, const ThemeMaskCell* middle,
                         const ThemeMaskCell* bottom, const Rect* dst, const Rect* insets,
                         Boolean stretch, uint8_t grey);

// Geometry shared by the drawers.
// Cap widths of a row of the given width: lw and rw in, shrunk when they do not fit.
void FitThemeRowCaps(int32_t width, bool hasRight, int32_t* lw, int32_t* rw);
// The three source and destination column spans [from, to) of a split cell of width w
// into [left, right); false when the cell is scaled whole instead.
bool SplitThemeCell(int32_t w, int32_t left, int32_t right, int32_t src[3][2], int32_t dst[3][2]);

// A theme item copied out of the current theme into the caller's buffer; false when
// missing or not a well-formed cell.
bool GetThemeIconCell(uint32_t tag, int32_t id, ThemeIconCell* out);
bool GetThemeMaskCell(int32_t id, ThemeMaskCell* out);
