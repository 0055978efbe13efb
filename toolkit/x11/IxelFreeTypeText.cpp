/*
 * Measures, bounds and draws runs of text with FreeType, following a port's font, size, style and
 * angle. MeasureTextFT, TextBoundsFT and DrawTextFT first call SelectPortFace to settle a face and
 * a transform, then walk the text's UTF-16 units and hand them to a per-glyph function that adds
 * to a total, grows a box, or blends pixels and moves a pen. The choice is kept per port in
 * gSelections, and faces are use-counted because ports share them. Glyph images, advances and
 * boxes sit in caches made on demand, so they can be dropped between calls. Slant and width are
 * synthesised through the matrix, bold by repeated blending and outline by a stroker.
 */
#include "toolkit/core/IxelSaturate.h"
#include "toolkit/platform/IxelFreeTypeText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "toolkit/cache/IxelBlockCache.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelPathFill.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/x11/FontRendererInternal.h"
#include "toolkit/platform/IxelFontBackend.h"
#include "toolkit/platform/KelvoDrawArea.h"

#include FT_GLYPH_H
#include FT_STROKER_H

namespace {
// The tangent of 10 degrees, used as a horizontal shear: a point 10 pixels above the baseline
// moves about 1.76 pixels to the right.
constexpr float kItalicSlant = 0.17632698f;
constexpr float kLargestGlyphPixels = kFreeTypeLargestGlyphPixels;
constexpr uint8_t kBold = 0x01, kItalic = 0x02, kUnderline = 0x04, kOutline = 0x08, kShadow = 0x10,
                  kCondense = 0x20, kExtend = 0x40;

// One loaded face at one character size. useCount is the number of selections, plus any fallback
// in progress, that hold it; EvictFace refuses while it is above zero.
struct FaceCacheEntry {
  int32_t useCount;
  char path[256];
  FT_Face face;
};

// What SelectPortFace chose for a port.
struct Selection {
  bool made = false;
  float advanceFactor = 1;
  int16_t font = 0;
  int16_t face = 0;
  float size = 0;
  int16_t angle = 0;
  int16_t scale = 0;
  uint8_t needCoverage = 0;
  // The style bits still to be synthesised by the glyph functions; slant, extend and condense are
  // cleared from it once the matrix carries them.
  int32_t result = 0;
  // Null means no usable face was found, and the glyph functions then return without measuring or
  // drawing. A non-null entry accounts for one use of the face.
  FaceCacheEntry* entry = nullptr;
  uint32_t rangeFlags = 0;
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  uint8_t precise = 0;
};

#pragma pack(push, 1)
// Handed to the caches as raw bytes, so the packing keeps out padding whose contents would be
// indeterminate.
struct GlyphKey {
  uint16_t character;
  int16_t font;
  int16_t pixelSize;
  uint8_t face;
  int16_t result;
  int16_t angle;
  uint8_t mode;
};
#pragma pack(pop)

// A rendered glyph in device pixels. It owns coverage and interior, which EvictGlyph releases;
// interior stays null unless the outline style was rendered.
struct GlyphImage {
  int32_t left, top, rows, width, rowLength;
  uint8_t* coverage;
  uint8_t* interior;
  float advance;
};

// The position is in area units, before multiplication by the area's scale, with y growing
// downward.
struct GlyphPen {
  float x, y;
  KelvoDrawArea* area;
};

// Stays across resets: the font library with its loaded faces.
FontEngine gEngine{};

BlockCache* gImages = nullptr;
BlockCache* gAdvances = nullptr;
BlockCache* gBoxes = nullptr;
// Stays across resets: each port's font, kept with the port, which may outlive a test.
std::unordered_map<const PortRecord*, Selection> gSelections;

Boolean gPreciseDefault = false;
uint64_t gImageLookups = 0, gImageHits = 0;

// The cached value is a pointer to the entry, not the entry itself, so it is copied out of the raw
// bytes first. Refusing a face in use matters because selections keep plain pointers to it.
Boolean EvictFace(void* data) {
  FaceCacheEntry* e = nullptr;
  std::memcpy(&e, data, sizeof e);
  if (!e || e->useCount > 0) return false;
  FT_Done_Face(e->face);
  IxelDisposePtr(reinterpret_cast<Ptr>(e));
  return true;
}

Boolean EvictGlyph(void* data) {
  auto* g = static_cast<GlyphImage*>(data);
  IxelDisposePtr(reinterpret_cast<Ptr>(g->coverage));
  IxelDisposePtr(reinterpret_cast<Ptr>(g->interior));
  g->coverage = g->interior = nullptr;
  return true;
}

// Called at the start of a walk because FlushFreeTypeCaches leaves the pointers null. Only the
// image cache needs an evict function: the other two hold plain numbers and own no memory.
void MakeGlyphCaches() {
  if (!gImages) gImages = NewBlockCache(1000000, 5000, EvictGlyph);
  if (!gAdvances) gAdvances = NewBlockCache(1000000, -1, nullptr);
  if (!gBoxes) gBoxes = NewBlockCache(1000000, -1, nullptr);
}

// Makes the port's selection on first use and copies the precise-widths default at that moment; a
// later change of the default does not reach it. References into an unordered_map survive
// rehashing, so callers may hold one while other ports are added.
Selection& SelectionOf(const PortRecord* port) {
  auto it = gSelections.find(port);
  if (it != gSelections.end()) return it->second;
  Selection& s = gSelections[port];
  s.precise = gPreciseDefault;
  return s;
}

// A port scale of zero or less counts as 1, so the result can be used as a divisor.
int16_t PortScale(const PortRecord* p) { return p->scale > 0 ? p->scale : 1; }
float SizeOrTwelve(float size) { return size == 0 ? 12.0f : size; }

// Extra advance of synthetic bold in device pixels.
int32_t BoldExtra(float size) {
  int32_t whole = static_cast<int32_t>(size);
  if (whole == 0) return 1;
  // Six percent of the whole size, cut to an integer: size 40 gives 2.4 and so 2, while size 10
  // gives 0.6, which becomes 0 and is raised to 1.
  int32_t k = static_cast<int32_t>(static_cast<int16_t>(whole) * 0.06);
  return k == 0 ? 1 : k;
}

// Rounds to the nearest 16.16 value, as FT_Matrix expects: 0.8 is 52428.8 and becomes 52429.
FT_Fixed ToFixed(double v) { return static_cast<FT_Fixed>(std::floor(v * 65536 + 0.5)); }

// Puts the sum of the path's bytes in the upper half and folds it onto the size. Size 768 with a
// byte sum of 1000 gives bucket 1768. Different paths can share a bucket, which is why the lookup
// also gets the full key.
uint16_t FaceBucket(int32_t size, const char* path) {
  int32_t s = 0;
  for (const char* c = path; *c; ++c) s += static_cast<signed char>(*c);
  int32_t v = size + static_cast<int32_t>(static_cast<uint32_t>(s) << 16);
  return static_cast<uint16_t>(v + (v >> 16));
}

// Gives back one use but leaves the face loaded, so choosing the same font again finds it in the
// cache. Null is accepted and the count does not go below zero.
void ReleaseFace(FaceCacheEntry* e) {
  if (e && e->useCount > 0) --e->useCount;
}

// Loads a character with the selection's transform (faces are shared between ports).
bool LoadChar(const Selection& s, UniChar c) {
  FT_Face face = s.entry->face;
  FT_Matrix m = s.matrix;
  // FreeType keeps the transform on the face and applies it while loading, so it must be set
  // before the load; another selection may have left its own matrix there.
  FT_Set_Transform(face, &m, nullptr);
  // The result lives in the face's single glyph slot and is overwritten by the next load, so
  // callers read it at once. A character without a glyph loads the face's missing-glyph shape and
  // still counts as success.
  return FT_Load_Char(face, c, 0) == 0;
}

// Builds the key from the port's font, size and face rather than from the selection's. A fallback
// glyph is therefore filed under the port's own font, since txFont is put back before the glyph
// functions run.
GlyphKey KeyFor(const PortRecord* p, const Selection& s, UniChar c, int32_t styleBits, bool withAngle, uint8_t mode) {
  GlyphKey k;
  std::memset(&k, 0, sizeof k);
  k.character = c;
  k.font = p->txFont;
  // Sizes are keyed in device pixels: size 12 at scale 2 is stored as 24. Saturation keeps a huge
  // size within the field.
  k.pixelSize = SaturateInt16(p->txSize * PortScale(p));
  k.face = p->txFace;
  k.result = static_cast<int16_t>(styleBits);
  // Advances and boxes are measured with an unrotated selection and do not depend on the render
  // mode, so both fields stay zero for them.
  k.angle = withAngle ? s.angle : 0;
  k.mode = withAngle ? mode : 0;
  return k;
}
// The font's low byte goes above the character's low byte: font 3 with U+0041 gives 0x0341. U+0141
// lands in the same bucket and is told apart by the key.
uint16_t KeyBucket(const GlyphKey& k) {
  return static_cast<uint16_t>((static_cast<uint16_t>(k.font) << 8) | (k.character & 0xFF));
}

// Reads the slot, so LoadChar must have just succeeded. The precise form is FreeType's unhinted
// 16.16 advance, the other the 26.6 advance in the slot: 640 there means 10 pixels.
double RawAdvance(const Selection& s) {
  FT_GlyphSlot g = s.entry->face->glyph;
  return s.precise ? g->linearHoriAdvance / 65536.0 : g->advance.x / 64.0;
}

// Adds one character's advance in device pixels to the total. Without a face, or when the load
// fails, the total is left as it was and nothing is cached.
void GlyphAdvance(PortRecord* p, UniChar c, int32_t styleBits, double* total) {
  Selection& s = SelectionOf(p);
  if (!s.entry) return;
  GlyphKey k = KeyFor(p, s, c, styleBits, false, 0);
  double advance = 0;
  // A hit is recognised by the lookup returning the size of the value.
  if (BlockCacheLookup(gAdvances, KeyBucket(k), sizeof k, &k, sizeof advance, &advance) != sizeof advance) {
    if (!LoadChar(s, c)) return;
    advance = RawAdvance(s);
    if (styleBits & kBold) advance += BoldExtra(p->txSize);
    // spExtra is 16.16 fixed point and widens spaces only: 98304 adds 1.5.
    if (c == 32) advance += p->spExtra / 65536.0;
    advance *= s.advanceFactor;
    BlockCacheInsert(gAdvances, KeyBucket(k), sizeof k, &k, sizeof advance, &advance);
  }
  *total += advance;
}

// Extent of a run in device pixels from its origin on the baseline, y growing downward. pen is the
// running x and ends as the right side.
struct Box {
  float left, top, pen, bottom;
};

// Works like GlyphAdvance but caches four numbers: ink left, top, advance and bottom, relative to
// the glyph's own origin. They are shifted by the pen only when merged, so one cached box serves
// any position in the run.
void GlyphBounds(PortRecord* p, UniChar c, int32_t styleBits, Box* box) {
  Selection& s = SelectionOf(p);
  if (!s.entry) return;
  GlyphKey k = KeyFor(p, s, c, styleBits, false, 0);
  float g[4];
  if (BlockCacheLookup(gBoxes, KeyBucket(k), sizeof k, &k, sizeof g, g) != sizeof g) {
    if (!LoadChar(s, c)) return;
    const FT_Glyph_Metrics& m = s.entry->face->glyph->metrics;
    g[0] = m.horiBearingX / 64.0f;
    // FreeType's bearing is 26.6 and counts upward while the box counts downward. A bearing of 640
    // with height 768 gives top -10 and bottom 2.
    g[1] = -m.horiBearingY / 64.0f;
    g[3] = (m.height - m.horiBearingY) / 64.0f;
    // A glyph without height, such as a space, is given one pixel above its bottom so that the box
    // is not flat.
    if (g[1] == g[3]) g[1] = g[3] - 1;
    double advance = RawAdvance(s);
    if (styleBits & kBold) advance += BoldExtra(p->txSize);
    advance *= s.advanceFactor;
    if (c == 32) advance += p->spExtra / 65536.0;
    g[2] = static_cast<float>(advance);
    // Makes room below for the underline: size 20 at scale 1 adds 3.6. Size 0 stands for twelve,
    // and 0.13 times 12 is the 1.56.
    if (styleBits & kUnderline) g[3] += p->txSize == 0 ? 1.56f : PortScale(p) + 0.13f * p->txSize;
    BlockCacheInsert(gBoxes, KeyBucket(k), sizeof k, &k, sizeof g, g);
  }
  box->left = std::min(box->left, box->pen + g[0]);
  box->top = std::min(box->top, g[1]);
  box->bottom = std::max(box->bottom, g[3]);
  // A zero or negative advance leaves the pen where it is, so the right side never moves back.
  if (g[2] > 0) box->pen += g[2];
}

// ---- Blending --------------------------------------------------------------------

// A glyph pass's blends told to the stamp being recorded: whole when no row or column was cut.
void StampGlyphPass(const KelvoDrawArea* a, const uint8_t* bitmap, int32_t ox, int32_t oy, int32_t width, int32_t rows,
                    int32_t rowLength, float keep, bool whole, uint8_t red, uint8_t green, uint8_t blue, int32_t maxX,
                    int32_t maxY) {
  const bool uncut = ox >= 0 && oy >= 0 && ox + width <= maxX && oy + rows <= maxY;
  if (width <= 0 || rows <= 0) return;
  // A glyph that crosses an edge of the area is reported as a box only, without its pixels.
  if (!uncut) {
    IxelStampGlyphBox(a->pixels, width, rows, a->bytesPerPixel, false);
    return;
  }
  const uint8_t* first = a->pixels + static_cast<int64_t>(oy) * a->rowBytes + static_cast<int64_t>(ox) * a->bytesPerPixel;
  IxelStampGlyphBox(first, width, rows, a->bytesPerPixel, true);
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* row = first + static_cast<int64_t>(r) * a->rowBytes;
    const uint8_t* source = bitmap + static_cast<int64_t>(r) * rowLength;
    for (int32_t c = 0; c < width; ++c) {
      // The same arithmetic as in BlendGlyphBitmap, so the recorded strength equals the blended
      // one; change both together. Here whole means fully opaque ink, not an uncut glyph.
      const int32_t v = whole ? source[c] : static_cast<int32_t>(source[c] * keep) & 0xFF;
      if (v != 0) IxelStampGlyphPixel(row + static_cast<int64_t>(c) * a->bytesPerPixel, red, green, blue, v);
    }
  }
}

// Blends one colour through a coverage bitmap whose top left is at device pixel x, y. t is the
// ink's transparency: 0 replaces the background where coverage is full, 1 leaves it alone. Bold is
// made by repeating the blend, shifted one pixel at a time along the baseline.
void BlendGlyphBitmap(const uint8_t* bitmap, int32_t x, int32_t y, int32_t width, int32_t rows, int32_t rowLength,
                      float t, GlyphPen* pen, uint8_t red, uint8_t green, uint8_t blue, int32_t styleBits,
                      float size, float angle) {
  KelvoDrawArea* a = pen->area;
  if (!a || !bitmap || a->bytesPerPixel < 3) return;
  int32_t passes = 1;
  double ca = 1, sa = 0;
  if (styleBits & kBold) {
    int32_t n = static_cast<int32_t>(SaturateInt16(SaturateInt16(size) * 0.06));
    if (n < 0) return;
    if (n != 0) {
      // Spreads the transparency over the overlapping passes. At size 40 n is 2, so t of 0.25
      // becomes 0.5, and two passes over the same pixel leave 0.5 times 0.5, again 0.25 of the
      // background.
      t = std::pow(t, 1.0f / n);
      passes = n + 1;
    } else {
      passes = 2;
    }
    double r = angle * 0.017453292519943295;
    ca = std::cos(r);
    sa = std::sin(r);
  }
  int32_t scale = a->scale > 0 ? a->scale : 1;
  // The area's width and height are in unscaled units, while the bitmap and the clip limits are in
  // device pixels.
  int32_t maxX = a->width * scale, maxY = a->height * scale;
  // Opaque ink keeps the coverage as it is (times 1 exactly).
  const float keep = 1 - t;
  const bool whole = keep == 1.0f;
  for (int32_t j = 0; j < passes; ++j) {
    // The shift follows the text angle, with y subtracted because rows grow downward: at 90
    // degrees the second pass lies one pixel higher, not one pixel to the right.
    int32_t ox = x + static_cast<int32_t>(j * ca), oy = y - static_cast<int32_t>(j * sa);
    // The columns inside the area.
    const int32_t c0 = std::max(0, -ox), c1 = std::min(width, maxX - ox);
    if (IxelStampRecording())
      StampGlyphPass(a, bitmap, ox, oy, width, rows, rowLength, keep, whole, red, green, blue, maxX, maxY);
    // The rows' pixels are asked for all at once: far apart in the store, they would otherwise
    // come from memory one row after another.
    if (c0 < c1)
      for (int32_t r = 0; r < rows; ++r) {
        const int32_t py = oy + r;
        if (py < 0 || py >= maxY) continue;
        const uint8_t* row = a->pixels + static_cast<int64_t>(py) * a->rowBytes;
        __builtin_prefetch(row + static_cast<int64_t>(ox + c0) * a->bytesPerPixel, 1);
        __builtin_prefetch(row + static_cast<int64_t>(ox + c1) * a->bytesPerPixel - 1, 1);
      }
    for (int32_t r = 0; r < rows; ++r) {
      int32_t py = oy + r;
      if (py < 0 || py >= maxY) continue;
      uint8_t* row = a->pixels + static_cast<int64_t>(py) * a->rowBytes;
      const uint8_t* source = bitmap + static_cast<int64_t>(r) * rowLength;
      for (int32_t c = c0; c < c1; ++c) {
        const int32_t px = ox + c;
        // Translucent ink scales the coverage: 200 with keep 0.5 becomes 100.
        const int32_t v = whole ? source[c] : static_cast<int32_t>(source[c] * keep) & 0xFF;
        if (v == 0) continue;
        uint8_t* d = row + static_cast<int64_t>(px) * a->bytesPerPixel;
        // The area's bytes run blue, green, red, and a fourth byte, if there is one, is not
        // touched. With v 128, black ink over 255 leaves 127.
        d[0] = static_cast<uint8_t>((blue * v + d[0] * (255 - v)) / 255);
        d[1] = static_cast<uint8_t>((green * v + d[1] * (255 - v)) / 255);
        d[2] = static_cast<uint8_t>((red * v + d[2] * (255 - v)) / 255);
      }
    }
  }
}

// Blends one pixel with coverage c from 0 to 256, ignoring positions outside the area. The
// colour's channels are 16 bits wide and their upper bytes are used.
void PlotCoveragePixel(KelvoDrawArea* a, int32_t x, int32_t y, const RGBColor& colour, int32_t c) {
  int32_t scale = a->scale > 0 ? a->scale : 1;
  if (a->bytesPerPixel < 3 || x < 0 || y < 0 || x >= a->width * scale || y >= a->height * scale) return;
  uint8_t* d = a->pixels + static_cast<int64_t>(y) * a->rowBytes + static_cast<int64_t>(x) * a->bytesPerPixel;
  uint8_t bgr[3] = {static_cast<uint8_t>(colour.blue >> 8), static_cast<uint8_t>(colour.green >> 8),
                    static_cast<uint8_t>(colour.red >> 8)};
  // The weights add up to 256 so a shift can divide: c 128 with channel 255 over 0 gives 127.
  // Above 254 the colour is written as it is, since blending with 255 would fall just short of it.
  for (int i = 0; i < 3; ++i)
    d[i] = c > 254 ? bgr[i] : static_cast<uint8_t>((c * bgr[i] + d[i] * (256 - c)) >> 8);
}

// Packed coverage from the slot's bitmap.
uint8_t* PackBitmap(const FT_Bitmap& b, int32_t* width, OSType tag) {
  int32_t w = static_cast<int32_t>(b.width);
  // FreeType counts LCD width in subpixels, three to a pixel: 30 becomes 10.
  if (b.pixel_mode == FT_PIXEL_MODE_LCD) w /= 3;
  *width = w;
  int32_t rows = static_cast<int32_t>(b.rows);
  // An empty glyph such as a space has no buffer. The caller takes null as nothing to blend and
  // still moves the pen.
  if (w <= 0 || rows <= 0) return nullptr;
  uint8_t* out = reinterpret_cast<uint8_t*>(IxelNewPtr(w * rows, tag));
  if (!out) return nullptr;
  for (int32_t r = 0; r < rows; ++r) {
    // Source rows are pitch bytes apart and may be padded; the packed copy has exactly w bytes per
    // row.
    const uint8_t* src = b.buffer + static_cast<int64_t>(r) * b.pitch;
    uint8_t* dst = out + r * w;
    if (b.pixel_mode == FT_PIXEL_MODE_LCD) {
      // The three subpixels are averaged into one grey value, so blending needs only one coverage
      // per pixel: 255, 128 and 1 give 128.
      for (int32_t c = 0; c < w; ++c) dst[c] = static_cast<uint8_t>((src[3 * c] + src[3 * c + 1] + src[3 * c + 2]) / 3);
    } else if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
      // One bit per pixel, highest bit first: column 10 is bit 5 of byte 1.
      for (int32_t c = 0; c < w; ++c) dst[c] = (src[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0;
    } else {
      std::memcpy(dst, src, static_cast<size_t>(w));
    }
  }
  return out;
}

// Renders the outline style: the glyph and its inner border; false when a step fails.
bool RenderOutline(const Selection& s, const PortRecord* p, GlyphImage* g) {
  // Expects the slot to hold a freshly loaded outline. The glyph is copied out of the slot for the
  // stroker first, because rendering the slot later replaces its outline with a bitmap.
  FT_GlyphSlot slot = s.entry->face->glyph;
  FT_Glyph glyph = nullptr, border = nullptr;
  if (FT_Get_Glyph(slot, &glyph) != 0) return false;
  FT_Stroker stroker = nullptr;
  bool ok = FT_Stroker_New(gEngine.library, &stroker) == 0;
  if (ok) {
    // The radius is in 26.6 pixels and proportional to the size: size 12 gives 21, about a third
    // of a pixel, and 42 at scale 2. Size 0 uses the value of size 12.
    int32_t radius = (p->txSize == 0 ? 21 : static_cast<int32_t>(p->txSize * 1.7777777777777777)) * PortScale(p);
    FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_SQUARE, FT_STROKER_LINEJOIN_BEVEL, 0);
    border = glyph;
    // Asks for the inside border and keeps the source glyph alive, so on success glyph and border
    // are two objects to release. On failure border still equals glyph and must be cleared, or the
    // same glyph would be released twice.
    ok = FT_Glyph_StrokeBorder(&border, stroker, 1, 0) == 0;
    if (!ok) border = nullptr;
    if (ok) ok = FT_Glyph_To_Bitmap(&border, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
    FT_Stroker_Done(stroker);
  }
  if (ok) ok = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
  if (ok) {
    int32_t w = 0;
    g->coverage = PackBitmap(slot->bitmap, &w, FourCC("wtl2"));
    g->left = slot->bitmap_left;
    g->top = slot->bitmap_top;
    g->rows = static_cast<int32_t>(slot->bitmap.rows);
    g->width = g->rowLength = w;
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(border);
    if (g->coverage) {
      g->interior = reinterpret_cast<uint8_t*>(IxelNewPtr(w * g->rows, FourCC("wtl5")));
      if (g->interior) {
        for (int32_t r = 0; r < g->rows; ++r)
          for (int32_t c = 0; c < w; ++c) {
            // Carries a pixel of the glyph's bitmap over to the border's. Tops are measured upward
            // from the baseline: with tops 10 and 9, row 1 of the glyph is row 0 of the border.
            int32_t bx = c + g->left - bg->left, by = r - g->top + bg->top;
            int32_t v = g->coverage[r * w + c];
            if (bx >= 0 && by >= 0 && bx < static_cast<int32_t>(bg->bitmap.width) &&
                by < static_cast<int32_t>(bg->bitmap.rows))
              v = std::abs(v - bg->bitmap.buffer[by * bg->bitmap.pitch + bx]);
            g->interior[r * w + c] = static_cast<uint8_t>(v);
          }
      }
    }
  }
  if (border) FT_Done_Glyph(border);
  FT_Done_Glyph(glyph);
  return ok;
}

// Finds or renders the glyph's image, blends shadow and body, then moves the pen. When loading or
// rendering fails it returns before the pen moves, and nothing is cached.
void DrawGlyph(PortRecord* p, UniChar c, int32_t styleBits, GlyphPen* pen) {
  Selection& s = SelectionOf(p);
  if (!s.entry) return;
  int16_t mode = GetEffectiveTextRenderMode();
  GlyphKey k = KeyFor(p, s, c, styleBits, true, static_cast<uint8_t>(mode));
  GlyphImage g;
  ++gImageLookups;
  if (BlockCacheLookup(gImages, KeyBucket(k), sizeof k, &k, sizeof g, &g) == sizeof g) {
    ++gImageHits;
  } else {
    if (!LoadChar(s, c)) return;
    std::memset(&g, 0, sizeof g);
    FT_GlyphSlot slot = s.entry->face->glyph;
    // A glyph that exists only as a bitmap in the face has no outline to stroke, so it is rendered
    // plainly even in the outline style.
    if ((styleBits & kOutline) && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (!RenderOutline(s, p, &g)) {
        EvictGlyph(&g);
        return;
      }
    } else {
      FT_Render_Mode m = mode == 0 ? FT_RENDER_MODE_MONO : mode == 1 ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_LCD;
      if (FT_Render_Glyph(slot, m) != 0) return;
      int32_t w = 0;
      OSType tag = mode == 0 ? FourCC("wtl4") : mode == 1 ? FourCC("wtl2") : FourCC("wtl3");
      g.coverage = PackBitmap(slot->bitmap, &w, tag);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.rows = static_cast<int32_t>(slot->bitmap.rows);
      g.width = g.rowLength = w;
    }
    // Takes horiAdvance rather than the slot's advance.x, which FreeType has already turned by the
    // transform. This one stays measured along the baseline, and the angle is applied when the pen
    // moves.
    g.advance = static_cast<float>((s.precise ? slot->linearHoriAdvance / 65536.0 : slot->metrics.horiAdvance / 64.0) *
                                   s.advanceFactor);
    BlockCacheInsert(gImages, KeyBucket(k), sizeof k, &k, sizeof g, &g);
  }
  KelvoDrawArea* a = pen->area;
  int32_t scale = a && a->scale > 0 ? a->scale : 1;
  // Bearings are already in device pixels, so only the pen is scaled: pen x 10.4 at scale 2 with
  // left 1 gives 21.8 and so column 21. top counts upward from the baseline and is subtracted.
  int32_t x = static_cast<int32_t>(pen->x * scale + g.left);
  int32_t y = static_cast<int32_t>(pen->y * scale - g.top);
  float angle = p->txAngle;
  uint8_t fr = p->foreColor.red >> 8, fg = p->foreColor.green >> 8, fb = p->foreColor.blue >> 8;
  // Alpha 255 gives a transparency of exactly 0, which lets BlendGlyphBitmap use the coverage
  // unchanged.
  float foreT = 1 - p->foreAlpha / 255.0f, backT = 1 - p->backAlpha / 255.0f;
  if (g.coverage && (styleBits & kShadow)) {
    // The shadow's offset grows with the size: size 24 gives 32 / 16, so 2 pixels right and down;
    // size 5 gives 0 and is raised to 1.
    int32_t o = static_cast<int32_t>(p->txSize) == 0 ? 1 : (static_cast<int32_t>(p->txSize) + 8) / 16;
    if (o == 0) o = 1;
    // 1535 is 0x05FF, so a background whose channels have upper bytes of at most 5 counts as dark
    // and gets a white shadow; otherwise the shadow is black.
    bool darkBack = p->backColor.red <= 1535 && p->backColor.green <= 1535 && p->backColor.blue <= 1535;
    uint8_t v = darkBack ? 255 : 0;
    // At full foreground alpha t is 0.7, a shadow of 30 percent strength. It must be blended
    // before the body, which then covers it.
    BlendGlyphBitmap(g.coverage, x + o, y + o, g.width, g.rows, g.rowLength, 1 - 0.3f * p->foreAlpha / 255.0f, pen, v,
                     v, v, styleBits & ~kShadow, p->txSize, angle);
  }
  // Outline style: the full shape goes down in the background colour, then the rim in the
  // foreground colour on top. The reverse order would paint over the rim.
  if (g.coverage && g.interior) {
    BlendGlyphBitmap(g.coverage, x, y, g.width, g.rows, g.rowLength, backT, pen, p->backColor.red >> 8,
                     p->backColor.green >> 8, p->backColor.blue >> 8, styleBits & ~kOutline, p->txSize, angle);
    BlendGlyphBitmap(g.interior, x, y, g.width, g.rows, g.rowLength, foreT, pen, fr, fg, fb, styleBits & ~kOutline,
                     p->txSize, angle);
  } else if (g.coverage) {
    BlendGlyphBitmap(g.coverage, x, y, g.width, g.rows, g.rowLength, foreT, pen, fr, fg, fb, styleBits, p->txSize,
                     angle);
  }
  double r = angle * 0.017453292519943295;
  float ca = static_cast<float>(std::cos(r)), sa = static_cast<float>(std::sin(r));
  // The advance is in device pixels and the pen is not, hence the division by scale: 10 pixels at
  // 90 degrees and scale 2 move the pen up by 5 and leave x in place.
  float d = g.advance * GetTextHScale();
  pen->x += d * ca / scale;
  pen->y -= d * sa / scale;
  if (styleBits & kBold) {
    int32_t k2 = BoldExtra(p->txSize);
    pen->x += k2 * ca;
    pen->y -= k2 * sa;
  }
  if (c == 32 && p->spExtra != 0) {
    float e = p->spExtra / 65536.0f;
    pen->x += e * ca;
    pen->y -= e * sa;
  }
}

// Names the font coverage a character needs. Zero means that no particular range is asked for, and
// the port's own face is then used without a search.
uint32_t NeededRange(UniChar u) {
  if (u >= 0x0400 && u <= 0x04FF) return kRangeCyrillic;
  if (u >= 0x3000 && u <= 0x309F) return kRangeHiragana;
  if (u >= 0x30A0 && u <= 0x329F) return kRangeKatakana;
  if (u >= 0x4E00 && u <= 0x9FAF) return kRangeIdeographs;
  return 0;
}

// Calls fn for the units in order, with the style bits of the face to use. fn finds its face
// through the port's selection, so for an uncovered character the fallback is written into that
// selection for the length of the call and taken out again afterwards.
template <typename Fn>
void ForEachCharWithFallback(PortRecord* p, const UniChar* text, int32_t length, int32_t styleBits, Fn&& fn) {
  Selection& s = SelectionOf(p);
  bool fallbackTried = false;
  FaceCacheEntry* fallback = nullptr;
  int32_t fallbackBits = 0;
  float fallbackFactor = 1;
  FT_Matrix fallbackMatrix{};
  for (int32_t i = 0; i < length; ++i) {
    UniChar u = text[i];
    uint32_t need = u >= 1024 ? NeededRange(u) : 0;
    if (need == 0 || (s.rangeFlags & need) || !s.entry) {
      fn(u, styleBits);
      continue;
    }
    // The search runs at most once per call, led by the first uncovered character. Its outcome,
    // even a failed one, serves the rest of the text, so a long run does not scan the fonts again
    // and again.
    if (!fallbackTried) {
      fallbackTried = true;
      const FontEntry* found = nullptr;
      for (int16_t j = 0; j < CountFonts() && !found; ++j) {
        const FontEntry* e = GetFontEntryByIndex(j);
        if (e->rangeFlags & need) found = e;
      }
      if (found && found->number >= 0) {
        Selection saved = s;
        int16_t font = p->txFont;
        p->txFont = found->number;
        // SelectPortFace releases the entry it finds in the selection. Clearing it keeps the
        // port's own use of its face, which saved still points to, and clearing made stops the
        // early return.
        s.entry = nullptr;
        s.made = false;
        fallbackBits = SelectPortFace(p, false, saved.angle);
        // The fallback now holds a use of its own, so its face cannot be evicted during the walk.
        // Font number and selection are then restored as if the port had never changed.
        fallback = s.entry;
        fallbackFactor = s.advanceFactor;
        fallbackMatrix = s.matrix;
        p->txFont = font;
        s = saved;
      }
    }
    if (!fallback) {
      fn(u, styleBits);
      continue;
    }
    Selection saved = s;
    s.entry = fallback;
    s.advanceFactor = fallbackFactor;
    s.matrix = fallbackMatrix;
    // The bits come from the fallback's own choice, because its font may need other styles
    // synthesised than the port's.
    fn(u, fallbackBits);
    s = saved;
  }
  // Gives back the one use taken by the search; it is null when no fallback was found.
  ReleaseFace(fallback);
}

// UTF-16 of the text: the text itself, or a converted buffer to release.
const UniChar* Units(const void* text, int32_t length, Boolean isUTF16, int32_t* count, bool* converted) {
  *converted = false;
  if (isUTF16) {
    *count = length;
    // The caller's memory is returned as it is, so it must not be passed to
    // ReleaseConvertedString.
    return static_cast<const UniChar*>(text);
  }
  *converted = true;
  return UTF8ToUTF16(static_cast<const char*>(text), 0, length, count);
}

// Runs fn over the text's UTF-16 units with the per-character fallback.
template <typename Fn>
void WalkText(PortRecord* p, const void* text, int32_t length, Boolean isUTF16, int32_t bits, Fn&& fn) {
  MakeGlyphCaches();
  int32_t count = 0;
  bool converted = false;
  const UniChar* units = Units(text, length, isUTF16, &count, &converted);
  if (units) ForEachCharWithFallback(p, units, count, bits, fn);
  if (converted) ReleaseConvertedString(units);
}

// Underline band from (x0, y0) to (x1, y1) in 24.8 device pixels.
void DrawUnderline(KelvoDrawArea* a, const PortRecord* p, int32_t x0, int32_t y0, int32_t x1, int32_t y1, float w,
                   int32_t scale) {
  // Steps one pixel at a time along the longer axis and paints a strip across it with soft edges,
  // so that sloped underlines are smooth. Text at 0 degrees runs along x.
  int32_t dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return;
  bool xMajor = std::abs(dx) > std::abs(dy);
  // 128 is half a pixel in 24.8, so the later shift by 8 rounds to the nearest pixel instead of
  // cutting down.
  int32_t major = (xMajor ? x0 : y0) + 128, minor = (xMajor ? y0 : x0) + 128;
  int32_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  // Whole pixels along the longer axis: a distance of 2700 gives 10 steps, and the remaining 140
  // are dropped. A line shorter than one pixel returns here, which also keeps the division below
  // from having a zero divisor.
  int32_t steps = std::abs(dMajor) >> 8;
  if (steps == 0) return;
  int32_t stepMajor = dMajor > 0 ? 256 : -256, stepMinor = dMinor / steps;
  // Half the band's thickness in 24.8: w 0.84 at scale 1 is 215, halved to 107.
  int32_t t = static_cast<int32_t>(w * scale * 256) >> 1;
  auto plot = [&](int32_t maj, int32_t min, int32_t c) {
    if (maj < 0 || min < 0) return;
    if (xMajor) PlotCoveragePixel(a, maj, min, p->foreColor, c);
    else PlotCoveragePixel(a, min, maj, p->foreColor, c);
  };
  for (int32_t i = 0; i < steps; ++i, major += stepMajor, minor += stepMinor) {
    int32_t m = major >> 8, px = minor >> 8, f = minor & 255;
    if (major < 0 || minor < 0) continue;
    // f is where the band's centre lies within the pixel, and the band reaches t to both sides,
    // cut at the pixel's edges. With f 128 and t 107 the coverage is 107 + 107; with t 300 it is
    // 128 + 127.
    plot(m, px, std::min(f, t) + std::min(t, 255 - f));
    if (f < t) {
      // What did not fit spills into the pixels before, full ones first and then a partial one: t
      // 300 with f 128 leaves 172 for the next pixel. The block below does the same on the other
      // side.
      int32_t rest = t - f, q = px - 1;
      while (rest >= 256) {
        plot(m, q--, 256);
        rest -= 256;
      }
      if (rest > 0) plot(m, q, rest);
    }
    if (t > 255 - f) {
      int32_t rest = t - (255 - f), q = px + 1;
      while (rest >= 256) {
        plot(m, q++, 256);
        rest -= 256;
      }
      if (rest > 0) plot(m, q, rest);
    }
  }
}
// The fontconfig configuration of the engine, destroyed at exit so that nothing of it
// is left to leak checkers.
void DestroyFontConfig() {
  if (gEngine.config != nullptr) FcConfigDestroy(gEngine.config);
  gEngine.config = nullptr;
}
}  // namespace

// Sets the engine up on the first call only; a failed start is not tried again. If FreeType cannot
// start, library is null and SelectPortFace then leaves ports without a face.
FontEngine& InitFontEngine() {
  if (!gEngine.initialised) {
    gEngine.initialised = true;
    gEngine.config = FcInitLoadConfigAndFonts();
    if (gEngine.config != nullptr) std::atexit(DestroyFontConfig);
    if (FT_Init_FreeType(&gEngine.library) != 0) gEngine.library = nullptr;
    gEngine.faces = NewBlockCache(1000000, 200, EvictFace);
  }
  return gEngine;
}

void InitFontRenderer() { InitFontEngine(); }

// Settles face, matrix and advance factor for the port and returns the style bits left to
// synthesise. The selection gives up its old face and takes one use of the new one. entry is set
// only at the very end, so an early return leaves it null and text is neither measured nor drawn.
int16_t SelectPortFace(PortRecord* p, Boolean needCoverage, float angle) {
  if (!p) return 0;
  InitFontEngine();
  if (GetTextHScale() == 0) SetTextHScale(1.0f);
  Selection& s = SelectionOf(p);
  // Angles are kept in whole degrees, the fraction being cut: 30.7 selects 30.
  int16_t wholeAngle = static_cast<int16_t>(angle);
  int16_t scale = PortScale(p);
  // Repeated calls with an unchanged port end here. A selection made without coverage does not
  // satisfy a caller that needs it, since its range flags were not filled in.
  if (s.made && s.font == p->txFont && s.size == p->txSize && s.angle == wholeAngle && s.face == p->txFace &&
      s.scale == scale && (!needCoverage || s.needCoverage))
    return static_cast<int16_t>(s.result);
  s.made = true;
  s.font = p->txFont;
  s.face = p->txFace;
  s.size = p->txSize;
  s.angle = wholeAngle;
  s.scale = scale;
  s.needCoverage = needCoverage;
  s.advanceFactor = 1;
  ReleaseFace(s.entry);
  s.entry = nullptr;
  const FontEntry* entry = GetFontEntry(p->txFont);
  if (!entry) {
    s.result = p->txFace;
    return static_cast<int16_t>(s.result);
  }
  // A glyph's bitmap stays within what a page can show, whatever size the port was given.
  float pixels = std::clamp(SizeOrTwelve(p->txSize) * scale, -kLargestGlyphPixels, kLargestGlyphPixels);
  // NaN passes through clamp unchanged and is the only value unequal to itself. Converting it to
  // an integer would be undefined, so it becomes 12.
  if (!(pixels == pixels)) pixels = 12.0f;
  double scaled = pixels * 64.0;
  // Rounds to 26.6, away from zero at the half: 12.3 pixels are 787.2 and become 787. A tiny size
  // that rounds to 0 is raised to 1.
  int32_t charSize = static_cast<int32_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  if (charSize == 0) charSize = 1;
  int16_t bits = p->txFace;
  int32_t v = ChooseFontVariant(entry, p->txFace, &bits);
  s.result = bits;
  if (v < 0 || !gEngine.library) return static_cast<int16_t>(s.result);
  const FontVariant& variant = (*entry->variants)->variants[v];
  struct {
    int32_t size;
    char path[256];
  } key;
  // The struct is looked up as raw bytes, so the space after the path must be zero as well; this
  // also supplies the path's terminator.
  std::memset(&key, 0, sizeof key);
  key.size = charSize;
  size_t n = std::strlen(variant.file);
  // A long path is keyed by its last 255 characters, the part that holds the file name: of 300
  // characters the first 45 are left out. The face is still opened with the full path.
  const char* tail = n > 255 ? variant.file + n - 255 : variant.file;
  std::memcpy(key.path, tail, std::strlen(tail));
  uint16_t bucket = FaceBucket(charSize, key.path);
  FaceCacheEntry* e = nullptr;
  if (BlockCacheLookup(gEngine.faces, bucket, sizeof key, &key, sizeof e, &e) == sizeof e && e) {
    ++e->useCount;
  } else {
    e = reinterpret_cast<FaceCacheEntry*>(IxelNewPtrClear(sizeof(FaceCacheEntry), FourCC("aftf")));
    if (!e) return static_cast<int16_t>(s.result);
    // Counting the selection's use before the insert means EvictFace would refuse this entry from
    // the start.
    e->useCount = 1;
    std::memcpy(e->path, key.path, sizeof e->path - 1);
    if (FT_New_Face(gEngine.library, variant.file, 0, &e->face) != 0) {
      IxelDisposePtr(reinterpret_cast<Ptr>(e));
      return static_cast<int16_t>(s.result);
    }
    // The size is set only once, because it is part of the key and a shared face therefore keeps
    // it. At 72 dpi a point is a pixel, so charSize is in 1/64 pixels.
    FT_Set_Char_Size(e->face, 0, charSize, 72, 72);
    BlockCacheInsert(gEngine.faces, bucket, sizeof key, &key, sizeof e, &e);
  }
  double xx = 1, xy = 0, yx = 0, yy = 1;
  if (s.result & kItalic) {
    xy = kItalicSlant;
    s.result &= ~kItalic;
  }
  float h = GetTextHScale();
  if (h != 1.0f) xx *= h;
  if (s.result & kExtend) {
    // Extend widens shape and advance by 1.25 and condense narrows them by 0.8, so the two
    // together cancel out.
    xx *= 1.25;
    yx *= 1.25;
    s.advanceFactor *= 1.25f;
    s.result &= ~kExtend;
  }
  if (s.result & kCondense) {
    xx *= 0.8;
    yx *= 0.8;
    s.advanceFactor *= 0.8f;
    s.result &= ~kCondense;
  }
  if (wholeAngle != 0) {
    float a = wholeAngle * 0.017453292f;
    float c = std::cos(a), sn = std::sin(a);
    // The new values are computed together because each formula needs the old ones. For upright
    // text at 90 degrees they come to 0, -1, 1, 0, a quarter turn counterclockwise in FreeType's
    // upward y.
    double nxx = c * xx + sn * xy, nxy = -sn * xx + c * xy, nyx = c * yx + sn * yy, nyy = c * yy - sn * yx;
    xx = nxx;
    xy = nxy;
    yx = nyx;
    yy = nyy;
  }
  s.matrix = FT_Matrix{ToFixed(xx), ToFixed(xy), ToFixed(yx), ToFixed(yy)};
  FT_Set_Transform(e->face, &s.matrix, nullptr);
  if (needCoverage) s.rangeFlags = variant.rangeFlags;
  s.entry = e;
  return static_cast<int16_t>(s.result);
}

// Returns the width in port units: 84 device pixels at scale 2 give 42. It selects angle 0, so a
// rotated port gets its selection chosen anew at the next draw.
float MeasureTextFT(const void* text, int32_t length, Boolean isUTF16) {
  PortRecord* p = CurrentPort();
  if (!p || !text || length <= 0) return 0;
  int16_t bits = SelectPortFace(p, true, 0);
  double total = 0;
  WalkText(p, text, length, isUTF16, bits, [&](UniChar u, int32_t b) { GlyphAdvance(p, u, b, &total); });
  return static_cast<float>(total / PortScale(p));
}

// Returns the right side and fills bounds relative to the start of the baseline. Both are zero
// when there is no port or text.
float TextBoundsFT(PortRecord* p, const void* text, int32_t length, Boolean isUTF16, Rect* bounds) {
  if (bounds) *bounds = Rect{0, 0, 0, 0};
  if (!p || !text || length <= 0) return 0;
  int16_t bits = SelectPortFace(p, true, 0);
  Box box{0, 0, 0, 0};
  WalkText(p, text, length, isUTF16, bits, [&](UniChar u, int32_t b) { GlyphBounds(p, u, b, &box); });
  float scale = PortScale(p);
  // Left and top are rounded outward, while right and bottom go to the nearest unit: a pen of 25
  // at scale 2 is 12.5 and gives 13. Right comes from the advances, not from the ink.
  float left = std::floor(box.left / scale), top = std::floor(box.top / scale);
  float right = std::floor(box.pen / scale + 0.5f), bottom = std::floor(box.bottom / scale + 0.5f);
  int32_t whole = static_cast<int32_t>(p->txSize);
  if (SelectionOf(p).result & kItalic) {
    int32_t r = (static_cast<int16_t>(whole) + 12) / 24;
    right += (r == 0 || whole == 0) ? kItalicSlant : static_cast<float>(r * 0.17632698070846498);
  }
  if (bits & kShadow) {
    int32_t o = static_cast<int32_t>(static_cast<int16_t>(whole) * 0.03);
    if (o < 1) o = 1;
    right += o;
    bottom += o;
  }
  if (bounds) {
    bounds->top = static_cast<int16_t>(top);
    bounds->left = static_cast<int16_t>(left);
    bounds->bottom = static_cast<int16_t>(bottom);
    bounds->right = static_cast<int16_t>(right);
  }
  return right;
}

void DrawTextFT(KelvoDrawArea* area, float x, float y, const void* text, int32_t length, Boolean isUTF16, float* outX,
                float* outY) {
  // Set before the checks, so a call that draws nothing reports an unmoved pen.
  if (outX) *outX = x;
  if (outY) *outY = y;
  PortRecord* p = CurrentPort();
  if (!p || !area || !text || length <= 0) return;
  int16_t bits = SelectPortFace(p, true, p->txAngle);
  GlyphPen pen{x, y, area};
  WalkText(p, text, length, isUTF16, bits, [&](UniChar u, int32_t b) { DrawGlyph(p, u, b, &pen); });
  // Drawn once for the whole run, after the glyphs, because its end is the final pen position.
  // That makes it continuous across spaces and fallback characters.
  if (p->txFace & kUnderline) {
    float s = SizeOrTwelve(p->txSize);
    float h = 0.06f * s;
    float w = p->txSize == 0 ? 0.84f : std::max(0.25f, 0.07f * p->txSize);
    double r = p->txAngle * 0.017453292519943295;
    float sa = static_cast<float>(std::sin(r)), ca = static_cast<float>(std::cos(r));
    int32_t scale = area->scale > 0 ? area->scale : 1;
    auto fix = [&](float v) { return static_cast<int32_t>(v * scale * 256); };
    // Moves the line off the baseline at a right angle to it, by h: size 20 gives 1.2 units down
    // at 0 degrees, and 1.2 to the right at 90.
    DrawUnderline(area, p, fix(x + h * sa), fix(y + h * ca), fix(pen.x + h * sa), fix(pen.y + h * ca), w, scale);
  }
  if (outX) *outX = pen.x;
  if (outY) *outY = pen.y;
}

// The map is keyed by the port's address and holds a use of its face, so without this call the
// face stays pinned, and a new port at the same address would find the old selection.
void ReleasePortTextSelection(PortRecord* port) {
  auto it = gSelections.find(port);
  if (it == gSelections.end()) return;
  ReleaseFace(it->second.entry);
  gSelections.erase(it);
}

// Drops glyph data but not faces or selections. The pointers must become null, since that is what
// MakeGlyphCaches tests before building new caches.
void FlushFreeTypeCaches() {
  DisposeBlockCache(gImages);
  DisposeBlockCache(gAdvances);
  DisposeBlockCache(gBoxes);
  gImages = gAdvances = gBoxes = nullptr;
}

// Without a port this reads the default. With one it may create the port's selection, which then
// starts from the default.
Boolean GetPortPreciseWidths(PortRecord* port) { return port ? SelectionOf(port).precise : gPreciseDefault; }
void SetPortPreciseWidthsFlag(PortRecord* port, Boolean flag) {
  if (port) SelectionOf(port).precise = flag;
}
void SetPreciseWidthsDefaultFlag(Boolean flag) { gPreciseDefault = flag; }
Boolean GetPreciseWidthsDefaultFlag() { return gPreciseDefault; }

void GetFreeTypeGlyphCacheStats(uint64_t* lookups, uint64_t* hits) {
  if (lookups) *lookups = gImageLookups;
  if (hits) *hits = gImageHits;
}
void ResetGlyphCacheStats() { gImageLookups = gImageHits = 0; }

// Ports that already have a selection keep their own precise-widths flag; only the default for new
// ones goes back to false.
void ResetFreeTypeTextState() {
  FlushFreeTypeCaches();
  ResetGlyphCacheStats();
  gPreciseDefault = false;
}
