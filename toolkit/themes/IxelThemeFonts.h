// Theme fonts: a theme font id to a font name, pixel size and style, from the theme's
// font lists or a built-in table; the font-list grammar; making a theme font current.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"

enum : int32_t { kThemeFontListMax = 1024 };

// The first installed family of a font list "family,size,style;..." (size in points, or
// pixels with "px"); name "" at size 11 and style 0 when none is installed. name holds
// 256 bytes.
void ParseThemeFontList(const char* fonts, char* name, int16_t* size, uint8_t* style);
// One entry: family (256 bytes), size (negative for pixels, unset when empty) and style
// (unset when empty). The position after the entry's separator, null at the end.
const char* ParseThemeFontEntry(const char* text, char* family, float* size, uint8_t* style);
// The style bits named in a style text (bold 1, italic 2, underline 4 ...).
uint8_t ParseThemeFontStyle(const char* text);
// The font of a theme font id; the name is always the theme copy "~<family>" of the
// font table (added on first use). size and style may be null.
void IxelGetThemeFontInfo(Collection theme, int16_t themeFont, char* name, int16_t* size, uint8_t* style);
// Makes the theme font the current port's font, size and style; 0.
OSErr IxelApplyThemeFont(int16_t themeFont, int16_t script);
OSErr IxelGetThemeFont(int16_t themeFont, int16_t script, char* name, int16_t* size, uint8_t* style);
OSErr IxelUseThemeFont(int16_t themeFont, int16_t script);
// The loaded theme's font as a font number, size and style; false, with nothing set, when
// no theme is loaded (callers keep their own font then). Each out pointer may be null.
bool GetLoadedThemeFont(int16_t themeFont, int16_t* number, int16_t* size, uint8_t* style);
