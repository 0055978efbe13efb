// Bitmap fonts and indexed images: glyph images from 'FONT' resources with the port's
// face, a cache of glyph images, the builder of one-byte-per-pixel images from any pixel
// source, their painter, a colour-index pixel source with error diffusion and the drawer
// of packed direct pixels.
//
// In these images a byte is a colour-table index; 10 is transparent, 0 the ink of a glyph
// before it is coloured.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelCopyBits.h"

constexpr uint8_t kMobTransparent = 10;

// Face bits.
enum : uint8_t {
  kFaceBold = 1,
  kFaceItalic = 2,
  kFaceUnderline = 4,
  kFaceOutline = 8,
  kFaceShadow = 16,
  kFaceCondense = 32,
  kFaceExtend = 64,
};

// The loaded strike's header; words read big-endian from the resource.
struct BitmapFontHeader {
  int16_t fontType, firstChar, lastChar, widMax, kernMax, nDescent, fRectWidth, fRectHeight,
      owTLoc, ascent, descent, leading, rowWords;
  const uint8_t* bits;        // the strike, rowWords x 2 bytes per row
  const uint16_t* locations;  // native order: lastChar - firstChar + 3 entries
  const uint8_t* widths;      // offset, width byte pairs
  Handle data;
};

// Makes the 'FONT' strike for the current port's font and size current; false when none.
Boolean LoadBitmapFont();
// The strike LoadBitmapFont made current, null when none.
const BitmapFontHeader* CurrentBitmapFont();
// Forgets the current strike and the slots and re-creates the glyph cache.
void ResetBitmapFontCache();
// Releases the data of every 'FONT' resource and forgets the current strike and the slots.
void ReleaseBitmapFonts();

// Glyph cache.
void InitGlyphCache();
struct GlyphCacheStats {
  int32_t count, bytes, maxCount, maxBytes;
};
void GetGlyphCacheStats(GlyphCacheStats* out);
// Fills buffer (width x height bytes) with the image of ch in the current strike at the
// port's size, from the cache or built from srcRect of the strike.
void GetCachedGlyph(const Rect* srcRect, int16_t width, int16_t height, uint8_t* buffer, uint8_t ch);

// The styled glyph image of ch in the font, size and face (the port's settings are put
// back); null for none. The image belongs to the renderer until the next call.
uint8_t* BitmapGlyphImage(uint8_t ch, int16_t font, int16_t size, uint8_t face, int16_t* width,
                          int16_t* height, int16_t* leftOffset, int16_t* topOffset, int16_t* advance);
// The port's face applied to a glyph image (any byte but 10 is ink), coloured with the
// port's indices; a new 'agr6' pointer the caller disposes of, or null.
uint8_t* ApplyGlyphStyle(const uint8_t* image, int16_t* width, int16_t* height, int16_t* topOffset,
                         int16_t* leftOffset, int16_t advance);
// Extra advance of a face: bold, outline, extend +1, shadow +2, condense -1.
int16_t StyleExtraWidth(uint8_t face);

// A pixel function of source coordinates.
typedef int16_t (*MobPixelSource)(int16_t x, int16_t y);
// A width x height image of srcRect of the source, scaled; smoothing rounds enlarged and
// shrunk 1-bit sources. With a null buffer a new 'agr1' pointer (null when memory is short).
uint8_t* FABRIQUE_MOB(const Rect* srcRect, int16_t width, int16_t height, MobPixelSource source,
                      uint8_t* buffer, Boolean smooth);
// Paints the image with its top-left pixel at (h, v); bytes equal to transparent are skipped.
void DessineMob(const uint8_t* image, int16_t width, int16_t height, uint8_t transparent, int16_t h,
                int16_t v);

// The rows SourcePixelIndex reads, filled by its user.
struct PixelSource {
  const uint8_t* base;
  int32_t rowBytes;
  int16_t depth;               // 1, 2, 4 or 8
  uint8_t map[256];            // source value to destination index
  int32_t lastRow;             // -1 before the first read
  const uint8_t* rowAddress;
  int32_t errors[2000][3];     // red, green, blue error of each column
  int32_t lastColumn;
  const uint16_t* palette;     // red, green, blue per source value
  int32_t paletteCount;
};
void SetPixelSource(PixelSource* source);
// Destination index of source pixel (x, y); with the picture-drawing flag on, the colour
// is diffused over its neighbours.
int16_t SourcePixelIndex(int16_t x, int16_t y);

// Decodes the pixel data of a direct-bits opcode (size bytes at data) and copies it onto
// dstRect of the current port; the position after the data, or null when it is short.
const uint8_t* DrawPackedDirectPixels(const uint8_t* data, int32_t size, const PixMap* header,
                                      const Rect* dstRect, int16_t mode);
