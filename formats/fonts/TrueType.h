// TrueType font files: the reader of the tables the font converters need (names, metrics,
// character map) and the conversion of glyph outlines into move, line and curve steps.
// Font files made into SVG fonts: SVGFonts.h. Other folders include these two headers.
//
// Public headers of formats/fonts/:
//   TrueType.h SVGFonts.h PostScriptFonts.h
#pragma once

#include <cstddef>
#include <cstdint>

struct TTFont;

// Error codes of the reader, recorded as the font's last error.
enum : int32_t {
  kTTNoMemory = 2,
  kTTNotOpened = 4,
  kTTMissingTable = 5,
  kTTSeekFailed = 6,
  kTTShortRead = 7,
  kTTMissingName = 9,
  kTTBadLocaFormat = 10,
  kTTBadGlyphFormat = 11,
  kTTFlagsPastPoints = 16,
};

// Process-wide steps of the outline conversion: font units to output units, and the path.
struct TTOutlineHooks {
  int32_t (*scale)(TTFont* font, int16_t value);
  void (*moveTo)(TTFont* font, double x, double y);
  void (*lineTo)(TTFont* font, double x, double y);
  void (*curveTo)(TTFont* font, double x1, double y1, double x2, double y2, double x3, double y3);
};
// Null members keep the previous hook.
void TTSetOutlineHooks(const TTOutlineHooks& hooks);

// Receives the text steps of a conversion (metrics statement, procedure splits, fill).
typedef void (*TTTextSink)(void* user, const char* text);
void TTSetTextSink(TTFont* font, TTTextSink sink, void* user);

// 0 and a new open font, or the error code (2, 4 or 7); nothing stays open on failure.
int32_t TTOpenFont(const char* path, TTFont** out);
// 0, or -1 when the record is not an open font.
int32_t TTCloseFont(TTFont* font);
// The last error, 1 when the record is not an open font.
int32_t TTGetLastError(const TTFont* font);
// The PostScript name (owned by the font), or null.
const char* TTGetPostScriptName(TTFont* font);

// What TTReadFontInfo gives: names (UTF-8, empty when absent) and metrics in font units.
struct TTFontInfo {
  const char* postScriptName;
  const char* fullName;
  const char* familyName;
  const char* styleName;
  const char* version;
  int32_t unitsPerEm;
  int32_t box[4];  // x-min, y-min, x-max, y-max through the scale hook
  int16_t ascent, descent, lineGap;
  uint16_t longMetrics;
};
// Reads 'head', the names (outline: "-Outline" on the PostScript name), 'hhea' and the tables
// of the outlines; 0 or the error code.
int32_t TTReadFontInfo(TTFont* font, bool outline, TTFontInfo* info);

// Glyph maps: 65536 entries by character code, 0xFFFF for none; null when memory is short.
uint16_t* GetGlyphMap(TTFont* font);
void TTDisposeGlyphMap(uint16_t* map);
// The glyph of a code (codes up to 255 also through 0xF000 | code), 0 for none.
uint16_t TTGlyphForCode(uint32_t code, const uint16_t* map);
// The first code of the glyph, 0 for none.
uint32_t TTCodeForGlyph(uint16_t glyph, const uint16_t* map);

// Fill operator written after a simple glyph's contours ("_clf" by default).
void TTSetFillOperator(const char* op);
// One glyph through the hooks and the text sink, after TTReadFontInfo: the metrics statement,
// the contours, the fill operator; a composite glyph calls composite with the component
// records (null: nothing more). 0 or the error code; advance, when not null, in font units.
typedef void (*TTCompositeHandler)(TTFont* font, const uint8_t* records, size_t size,
                                   uint8_t* componentSet);
int32_t TTConvertGlyph(TTFont* font, uint16_t glyph, uint8_t* componentSet, int32_t* advance,
                       TTCompositeHandler composite);
