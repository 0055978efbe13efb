// Helpers shared by the theme drawers: theme items of the current theme, colours,
// lines and the saved drawing state. Internal to toolkit/themes.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/themes/IxelThemeCells.h"
#include "toolkit/themes/IxelThemeState.h"

namespace themedraw {

// Saves the port's drawing state (normalised when asked) and restores it on leaving.
struct SavedState {
  ThemeDrawingState saved = nullptr;
  explicit SavedState(bool normalize = true);
  ~SavedState();
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;
};

inline Rect R(int64_t top, int64_t left, int64_t bottom, int64_t right) {
  return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
          static_cast<int16_t>(right)};
}
inline bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
inline int32_t W(const Rect& r) { return r.right - r.left; }
inline int32_t H(const Rect& r) { return r.bottom - r.top; }
// Grows r by the margins m on each side (negative margins shrink).
Rect Outset(const Rect& r, const Rect& m);

void ForeGrey(uint16_t grey);
void BackGrey(uint16_t grey);
void ForeRGB24(uint32_t rgb);
void BackRGB24(uint32_t rgb);
void Fore(uint16_t r, uint16_t g, uint16_t b);
void Line(int32_t h0, int32_t v0, int32_t h1, int32_t v1);
void LineOn(int32_t h, int32_t v);  // LineTo

// Items of the current theme; false when missing or shorter than size.
bool ThemeItem(OSType tag, int32_t id, void* out, int32_t size);
bool HasThemeItem(OSType tag, int32_t id);
// A 'trct' margin.
bool ThemeMargin(int32_t id, Rect* out);
// Heap copies of cells; null when missing or malformed.
std::unique_ptr<ThemeIconCell> Icon(int32_t id, OSType tag = FourCC("tico"));
std::unique_ptr<ThemeMaskCell> Mask(int32_t id);
bool IconSize(int32_t id, int16_t* w, int16_t* h, OSType tag = FourCC("tico"));

// Layer 'ticl' id painted in grey over r when the theme has it.
void PaintLayer(int32_t id, const Rect& r, uint8_t grey);
// A cell drawn between its two layers (black below, white above).
void DrawLayeredCell(const ThemeIconCell* cell, int32_t layerBase, const Rect& r);
// Picture resource id drawn black on white with the drawing state saved; nothing when
// the picture is missing.
void FallbackPicture(int16_t id, const Rect* r);

// The 'ttxe' text effect of the id into out (a buffer of kEffectMax bytes).
enum : int32_t { kEffectMax = 2 + 10 * 16 };
bool ThemeEffect(int32_t id, uint8_t* out);
// The vertical offset of an effect's first entry, 0 when it has none.
int16_t EffectFirstOffset(const uint8_t* effect);

// A window kind's frame around content, already in structure terms with the port's
// frame mode on; the cells keep their alpha.
void DrawWindowFrameCells(const Rect& content, int16_t kind, int16_t state, bool addExtra);

}  // namespace themedraw
