#include "toolkit/drawing/IxelBitmapFonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {
using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;

// A 'FONT' strike: glyph g (0 for firstChar, last for the missing glyph) is widths[g] wide,
// its pixel (x, y) set when bit(g, x, y); absent characters have the offset byte 0xFF.
struct StrikeLayout {
  int16_t first, last, ascent, descent;
  std::vector<int> widths;  // last - first + 2 entries
  std::function<bool(int, int, int)> bit;
  std::vector<int> absent;
};

void Put16(std::vector<uint8_t>& v, int x) {
  v.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
  v.push_back(static_cast<uint8_t>(x & 0xFF));
}

Handle BuildStrike(const StrikeLayout& s) {
  int glyphs = s.last - s.first + 2;
  int total = 0;
  for (int w : s.widths) total += w;
  int rowWords = (total + 15) / 16;
  int height = s.ascent + s.descent;
  std::vector<uint8_t> d;
  for (int v : {0x9000, int(s.first), int(s.last), 8, 0, -s.descent, total, height, 0, int(s.ascent),
                int(s.descent), 0, rowWords})
    Put16(d, v);
  std::vector<uint8_t> bits(static_cast<size_t>(rowWords * 2 * height), 0);
  int x0 = 0;
  for (int g = 0; g < glyphs; g++) {
    for (int y = 0; y < height; y++)
      for (int x = 0; x < s.widths[static_cast<size_t>(g)]; x++)
        if (s.bit(g, x, y)) bits[static_cast<size_t>(y * rowWords * 2 + (x0 + x) / 8)] |= uint8_t(0x80 >> ((x0 + x) % 8));
    x0 += s.widths[static_cast<size_t>(g)];
  }
  d.insert(d.end(), bits.begin(), bits.end());
  int loc = 0;
  for (int g = 0; g <= glyphs; g++) {
    Put16(d, loc);
    if (g < glyphs) loc += s.widths[static_cast<size_t>(g)];
  }
  for (int g = 0; g < glyphs; g++) {
    bool gone = std::find(s.absent.begin(), s.absent.end(), s.first + g) != s.absent.end();
    d.push_back(gone ? 0xFF : 0);
    d.push_back(static_cast<uint8_t>(s.widths[static_cast<size_t>(g)] + 1));
  }
  Put16(d, 0xFFFF);
  Handle h = IxelNewHandle(static_cast<int32_t>(d.size()), FourCC("FONT"));
  std::memcpy(*h, d.data(), d.size());
  return h;
}

// A strike of size `size`: every glyph 2 wide and full, the missing glyph 20 wide.
StrikeLayout PlainStrike(int16_t size) {
  StrikeLayout s{32, 0x7F, size, 2, std::vector<int>(0x7F - 32 + 2, 2), [](int, int, int) { return true; }, {}};
  s.widths.back() = 20;
  return s;
}

class BitmapFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = dir_.Sub("fonts.rsr");
    ASSERT_EQ(CreateResFile(path.c_str()), noErr);
    ref_ = OpenResFile(path.c_str());
    ASSERT_GT(ref_, 0);
    ResetBitmapFontCache();
    port_.get()->foreIndex = 0;
  }
  void TearDown() override {
    ReleaseBitmapFonts();
    CloseResFile(ref_);
    ResetBitmapFontCache();
  }
  void Add(int16_t id, const StrikeLayout& s) { AddResource(BuildStrike(s), FourCC("FONT"), id, ""); }
  // Ascent of the strike chosen for font and size, -1 when none.
  int Chosen(int16_t font, float size) {
    port_.get()->txFont = font;
    port_.get()->txSize = size;
    if (!LoadBitmapFont()) return -1;
    return CurrentBitmapFont()->ascent;
  }

  testsupport::TempFolder dir_;
  int16_t ref_ = 0;
  CurrentOffscreen port_{16, 16};
};

TEST_F(BitmapFontsTest, StrikeChoice) {
  Add(128 + 9, PlainStrike(9));
  Add(128 + 14, PlainStrike(14));
  EXPECT_EQ(Chosen(1, 14), 14);
  EXPECT_EQ(Chosen(1, 12), 9);   // the largest smaller strike
  EXPECT_EQ(Chosen(1, 8), 9);    // only larger ones: the smallest of them
  EXPECT_EQ(Chosen(1, 0), 9);    // size 0 is 12
  EXPECT_EQ(Chosen(2, 10), -1);  // no family, no system font
  Add(12, PlainStrike(12));
  EXPECT_EQ(Chosen(2, 10), 12);
  EXPECT_EQ(Chosen(1, 14), 14);  // from its slot
}

TEST_F(BitmapFontsTest, GlyphLookupAndMissingCharacters) {
  StrikeLayout s{32, 0x7F, 6, 2, {}, nullptr, {'B'}};
  for (int c = 32; c <= 0x80; c++) s.widths.push_back(c == 0x80 ? 5 : 1 + (c - 32) % 4);
  // Glyph of 'A' (index 65 - 32): a diagonal; the others full.
  s.bit = [](int g, int x, int y) { return g == 'A' - 32 ? x == y : true; };
  Add(128 + 8, s);
  int16_t w, h, left, top, adv;
  const uint8_t* img = BitmapGlyphImage('A', 1, 8, 0, &w, &h, &left, &top, &adv);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(w, 1 + (65 - 32) % 4);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(top, -6);
  EXPECT_EQ(adv, w + 1);
  EXPECT_EQ(img[0], 0);
  EXPECT_EQ(img[1], kMobTransparent);
  EXPECT_EQ(img[w + 1], 0);
  // Beyond lastChar, and a character marked absent: the missing glyph.
  for (uint8_t ch : {uint8_t(0xFF), uint8_t('B'), uint8_t(20)}) {
    ASSERT_NE(BitmapGlyphImage(ch, 1, 8, 0, &w, &h, &left, &top, &adv), nullptr);
    EXPECT_EQ(w, 5) << int(ch);
  }
  // Bold and extend add to the advance and bold widens the image.
  ASSERT_NE(BitmapGlyphImage('!', 1, 8, kFaceBold | kFaceExtend, &w, &h, &left, &top, &adv), nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(adv, 3 + 2);
}

TEST_F(BitmapFontsTest, GlyphCacheLimits) {
  Add(128 + 9, PlainStrike(9));
  int16_t w, h, left, top, adv;
  for (int size = 10; size < 14; size++)
    for (int ch = 0; ch < 256; ch++) BitmapGlyphImage(uint8_t(ch), 1, int16_t(size), 0, &w, &h, &left, &top, &adv);
  GlyphCacheStats st;
  GetGlyphCacheStats(&st);
  EXPECT_EQ(st.count, 1023);
  EXPECT_EQ(st.maxCount, 1023);
  EXPECT_LE(st.bytes, 400000);
  // The missing glyph at 127 points is larger than a cached image may be: built, not kept.
  ASSERT_NE(BitmapGlyphImage(0xFF, 1, 127, 0, &w, &h, &left, &top, &adv), nullptr);
  EXPECT_GT(w * h, 25000);
  GlyphCacheStats after;
  GetGlyphCacheStats(&after);
  EXPECT_EQ(after.count, st.count);
  EXPECT_EQ(after.bytes, st.bytes);
}

// A strike scaled to a huge size gives a glyph bounded on each side; styling it keeps
// its sizes positive int16 (they wrapped, and the copy took a negative size).
TEST_F(BitmapFontsTest, HugeScaledGlyphsAreBounded) {
  Add(128 + 9, PlainStrike(9));
  int16_t w, h, left, top, adv;
  for (uint8_t face : {uint8_t(0), uint8_t(kFaceItalic | kFaceShadow | kFaceOutline | kFaceUnderline)}) {
    SCOPED_TRACE(int(face));
    ASSERT_NE(BitmapGlyphImage(0xFF, 1, 30000, face, &w, &h, &left, &top, &adv), nullptr);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_LE(w, 2048);
    EXPECT_LE(h, 2048);
  }
}

TEST_F(BitmapFontsTest, ShortStrikesAreRefused) {
  Handle h = BuildStrike(PlainStrike(9));
  IxelSetHandleSize(h, 40);
  AddResource(h, FourCC("FONT"), 128 + 9, "");
  EXPECT_EQ(Chosen(1, 9), -1);
}

TEST(ApplyGlyphStyle, BoldAndColouring) {
  CurrentOffscreen port(8, 8);
  port->txFace = kFaceBold;
  port->foreIndex = 5;
  const uint8_t line[3] = {0, 0, 0};
  int16_t w = 1, h = 3, top = -3, left = 0;
  uint8_t* out = ApplyGlyphStyle(line, &w, &h, &top, &left, 2);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(top, -3);
  for (int i = 0; i < 6; i++) EXPECT_EQ(out[i], 5);
  IxelDisposePtr(reinterpret_cast<Ptr>(out));
  // Outline: the ink takes the background index, the ring the foreground one.
  port->txFace = kFaceOutline;
  port->backIndex = 7;
  w = 1, h = 3, top = -3, left = 0;
  out = ApplyGlyphStyle(line, &w, &h, &top, &left, 2);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(w, 2);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(top, -4);
  EXPECT_EQ(out[0], 5);          // above-left
  EXPECT_EQ(out[1 * 2 + 1], 7);  // the ink moved one right and down
  EXPECT_EQ(out[1 * 2 + 0], 5);
  IxelDisposePtr(reinterpret_cast<Ptr>(out));
}

int16_t Checker(int16_t x, int16_t y) { return static_cast<int16_t>((x + y) % 2 ? 3 : 4); }

TEST(FabriqueMob, SamplingPaths) {
  CurrentOffscreen port(8, 8);
  const uint8_t block[2] = {0xC0, 0xC0};
  SetBitmapBitSource(block, 1, 0);
  Rect src{0, 0, 2, 2};
  uint8_t* img = FABRIQUE_MOB(&src, 4, 4, BitmapBitSource, nullptr, true);
  ASSERT_NE(img, nullptr);
  // A full 2 x 2 block enlarged with smoothing: full but for the corners its sampling rounds.
  for (int i = 0; i < 16; i++) EXPECT_EQ(img[i], (i == 0 || i == 3 || i == 12) ? 10 : 0) << i;
  // Shrunk with smoothing, ink wins over the clear half.
  const uint8_t half[2] = {0x80, 0x00};
  SetBitmapBitSource(half, 1, 0);
  uint8_t one = 99;
  FABRIQUE_MOB(&src, 1, 1, BitmapBitSource, &one, true);
  EXPECT_EQ(one, 0);
  IxelDisposePtr(reinterpret_cast<Ptr>(img));
  // Nearest sampling of a source function, doubled.
  uint8_t out[16];
  Rect s2{1, 1, 3, 3};
  FABRIQUE_MOB(&s2, 4, 4, Checker, out, false);
  const uint8_t want[16] = {4, 4, 3, 3, 4, 4, 3, 3, 3, 3, 4, 4, 3, 3, 4, 4};
  EXPECT_EQ(std::memcmp(out, want, 16), 0);
}

TEST(DessineMob, RunsOfOneIndexAndTransparentBytes) {
  CurrentOffscreen port(8, 4);
  const uint8_t img[12] = {10, 10, 3, 3, 3, 10, 10, 10, 10, 10, 10, 10};
  DessineMob(img, 6, 2, 10, 1, 1);
  RGBColor c{};
  GetColorTableEntry(GetColorTableOfKind(port->portKind), 3, &c);
  uint32_t want = 0xFF000000u | uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | (c.blue >> 8);
  for (int x = 0; x < 8; x++)
    for (int y = 0; y < 4; y++) {
      bool inside = y == 1 && x >= 3 && x <= 5;
      EXPECT_EQ(Pixel32(port.get(), x, y) & 0xFFFFFF, inside ? (want & 0xFFFFFF) : 0u) << x << "," << y;
    }
}

TEST(SourcePixelIndex, MapsAndDiffuses) {
  CurrentOffscreen port(4, 4, 8);
  static PixelSource src;
  std::memset(&src, 0, sizeof src);
  const uint8_t rows[2][4] = {{0, 1, 2, 1}, {2, 2, 0, 0}};
  const uint16_t palette[9] = {0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0x7000, 0x3000, 0x9000};
  src.base = &rows[0][0];
  src.rowBytes = 4;
  src.depth = 8;
  for (int i = 0; i < 256; i++) src.map[i] = static_cast<uint8_t>(255 - i);
  src.lastRow = -1;
  src.lastColumn = -1;
  src.palette = palette;
  src.paletteCount = 3;
  SetPixelSource(&src);
  SetPictureDrawingFlag(false);
  EXPECT_EQ(SourcePixelIndex(1, 0), 254);
  SetPictureDrawingFlag(true);
  RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
  EXPECT_EQ(SourcePixelIndex(0, 0), Color2Index(&white) & 0xFF);
  EXPECT_EQ(SourcePixelIndex(1, 0), Color2Index(&black) & 0xFF);
  EXPECT_EQ(src.errors[0][0], 0);
  SourcePixelIndex(2, 0);
  EXPECT_NE(src.errors[2][0], 0);
  // White below the diffused pixel stays white.
  EXPECT_EQ(SourcePixelIndex(2, 1), Color2Index(&white) & 0xFF);
  // Bits give their map entries at once, with the flag on too.
  const uint8_t bits[1] = {0x80};
  src.base = bits;
  src.depth = 1;
  src.lastRow = -1;
  src.map[0] = 7;
  src.map[1] = 9;
  EXPECT_EQ(SourcePixelIndex(0, 0), 9);
  EXPECT_EQ(SourcePixelIndex(1, 0), 7);
  SetPictureDrawingFlag(false);
  SetPixelSource(nullptr);
}

TEST(DrawPackedDirectPixels, PlanesIntoThePort) {
  CurrentOffscreen port(4, 2);
  PixMap pm{};
  pm.bounds = Rect{0, 0, 1, 2};
  pm.rowBytes = 6;
  pm.packType = 4;  // rows under 8 bytes are stored raw
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  const uint8_t data[7] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xEE};
  Rect dst{0, 1, 1, 3};
  const uint8_t* end = DrawPackedDirectPixels(data, 7, &pm, &dst, 0);
  EXPECT_EQ(end, data + 6);
  EXPECT_EQ(Pixel32(port.get(), 1, 0) & 0xFFFFFF, 0x103050u);
  EXPECT_EQ(Pixel32(port.get(), 2, 0) & 0xFFFFFF, 0x204060u);
  EXPECT_EQ(DrawPackedDirectPixels(data, 5, &pm, &dst, 0), nullptr);
  // 16-bit pixels expand each 5-bit component.
  pm.pixelSize = 16;
  pm.rowBytes = 4;
  const uint8_t p16[4] = {0x7C, 0x00, 0x00, 0x1F};  // red, blue
  EXPECT_EQ(DrawPackedDirectPixels(p16, 4, &pm, &dst, 0), p16 + 4);
  EXPECT_EQ(Pixel32(port.get(), 1, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Pixel32(port.get(), 2, 0) & 0xFFFFFF, 0x0000FFu);
}
}  // namespace
