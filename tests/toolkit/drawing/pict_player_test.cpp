// The picture player on standard version-2 pictures built byte by byte, as other
// programs write them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

// Named, so that its helpers stay apart from the other picture tests in a unity batch.
namespace pict2test {

// A version-2 picture: the 10-byte header, the version opcodes, the header opcode, then
// opcodes (each at an even offset), then the end opcode.
struct Pict2 {
  std::vector<uint8_t> b;
  explicit Pict2(Rect frame, int32_t hRes = 72, Rect src = {0, 0, 0, 0}) {
    W16(0);  // size word, set by Finish
    RectBE(frame);
    W16(0x0011);
    W16(0x02FF);
    W16(0x0C00);
    if (hRes != 72) {
      W16(-2);  // extended header
      W16(0);
      W32(hRes << 16);
      W32(hRes << 16);
      RectBE(src);
      W32(0);
    } else {
      W16(-1);
      W16(-1);
      for (int i = 0; i < 20; ++i) b.push_back(0);
    }
  }
  void W8(int v) { b.push_back(static_cast<uint8_t>(v)); }
  void W16(int v) {
    W8(v >> 8);
    W8(v);
  }
  void W32(int32_t v) {
    W16(v >> 16);
    W16(v);
  }
  void RectBE(Rect r) {
    W16(r.top);
    W16(r.left);
    W16(r.bottom);
    W16(r.right);
  }
  void Op(int op) {
    if (b.size() & 1) W8(0);
    W16(op);
  }
  void Bytes(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
  // A region record: the box, then scan lines of (v, h pairs...) when given.
  void Region(Rect box, const std::vector<std::vector<int16_t>>& lines = {}) {
    size_t at = b.size();
    W16(0);
    RectBE(box);
    for (const auto& line : lines) {
      for (int16_t v : line) W16(v);
      W16(0x7FFF);
    }
    if (!lines.empty()) W16(0x7FFF);
    size_t n = b.size() - at;
    b[at] = static_cast<uint8_t>(n >> 8);
    b[at + 1] = static_cast<uint8_t>(n);
  }
  void PaintRect(Rect r) {
    Op(0x31);
    RectBE(r);
  }
  // A 0x9A direct-pixels opcode of raw rows (row bytes below 8).
  void DirectBits(Rect bounds, int16_t rowBytes, int16_t packType, int16_t pixelSize, int16_t cmpCount,
                  const std::vector<uint8_t>& rows) {
    Op(0x9A);
    W32(0xFF);
    W16(rowBytes | 0x8000);
    RectBE(bounds);
    W16(0);
    W16(packType);
    W32(0);
    W32(72 << 16);
    W32(72 << 16);
    W16(16);
    W16(pixelSize);
    W16(cmpCount);
    W16(8);
    W32(0);
    W32(0);
    W32(0);
    RectBE(bounds);
    RectBE(bounds);
    W16(0);
    Bytes(rows);
  }
  Handle Finish(bool sizeWord = true) {
    Op(0x00FF);
    if (sizeWord && b.size() <= 0xFFFF) {
      b[0] = static_cast<uint8_t>(b.size() >> 8);
      b[1] = static_cast<uint8_t>(b.size());
    }
    Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
    std::memcpy(*h, b.data(), b.size());
    return h;
  }
};

struct Played {
  int images = 0;
  std::vector<uint32_t> firstImage;  // 0xAARRGGBB
  std::vector<std::vector<uint32_t>> allImages;
  std::vector<RectF> rects;
  std::vector<int32_t> kinds;
  std::vector<std::vector<uint8_t>> patterns;
  std::vector<std::string> texts;
};

uint8_t TakeShape(void* ref, int32_t kind, int32_t, const void* shape, const float*, const float*,
                  const uint8_t* pattern, int16_t, float, float, const GradientSpec*) {
  auto* out = static_cast<Played*>(ref);
  out->kinds.push_back(kind);
  if (kind == kPictRect) out->rects.push_back(static_cast<const PictShapeRect*>(shape)->rect);
  out->patterns.emplace_back(pattern, pattern + 8);
  return 1;
}

void TakeText(void* ref, const char* utf8, int32_t count, int16_t, int16_t, int16_t, float, float, float, float,
              float, float, const float*, const float*, uint8_t) {
  static_cast<Played*>(ref)->texts.emplace_back(utf8, static_cast<size_t>(count));
}

void TakeImage(void* ref, PortRecord* image, const RectF* src, const RectF*, float, float) {
  auto* out = static_cast<Played*>(ref);
  std::vector<uint32_t> px;
  for (int y = static_cast<int>(src->top); y < static_cast<int>(src->bottom); ++y)
    for (int x = static_cast<int>(src->left); x < static_cast<int>(src->right); ++x)
      px.push_back(drawingtest::Pixel32(image, x, y));
  if (out->images++ == 0) out->firstImage = px;
  out->allImages.push_back(px);
}

int32_t Play(Handle h, Played* seen) {
  PictCallbacks cb{};
  cb.pixels = TakeImage;
  cb.shape = TakeShape;
  cb.text = TakeText;
  return IxelBrowsePicture(h, nullptr, seen, &cb);
}

// Colour planes: three (red, green, blue) or four (alpha first); other counts are not
// in the format and are refused, never written past the merged row.
TEST(PictPlayerPixels, PlaneCountsOutsideTheFormatAreRefused) {
  drawingtest::CurrentOffscreen port(8, 8);
  struct Case {
    int16_t cmpCount, pixelSize;
    int images;
    uint32_t pixel;
  } cases[] = {{3, 24, 1, 0xFF102030u}, {3, 32, 1, 0xFF102030u}, {4, 32, 1, 0x80102030u},
               {2, 24, 0, 0},           {5, 24, 0, 0},           {7, 16, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmpCount);
    SCOPED_TRACE(c.pixelSize);
    Pict2 pict(Rect{0, 0, 1, 1});
    std::vector<uint8_t> planes = {0x80, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    if (c.cmpCount == 3) planes.erase(planes.begin());
    planes.resize(static_cast<size_t>(c.cmpCount));
    pict.DirectBits(Rect{0, 0, 1, 1}, c.cmpCount, 4, c.pixelSize, c.cmpCount, planes);
    Handle h = pict.Finish();
    Played seen;
    PictCallbacks cb{};
    cb.pixels = TakeImage;
    IxelBrowsePicture(h, nullptr, &seen, &cb);
    EXPECT_EQ(seen.images, c.images);
    if (c.images > 0) {
      ASSERT_EQ(seen.firstImage.size(), 1u);
      EXPECT_EQ(seen.firstImage[0] & 0x00FFFFFFu, c.pixel & 0x00FFFFFFu);
    }
    IxelDisposeHandle(h);
  }
}


// Opcodes other programs write, each followed by a painted rect that must still be
// reached at its place: their operands are read by their formats, reserved opcodes by
// the lengths their ranges give.
TEST(PictPlayerOpcodes, StandardOpcodesKeepTheStreamInStep) {
  drawingtest::CurrentOffscreen port(8, 8);
  struct Case {
    const char* what;
    std::function<void(Pict2&)> write;
    int32_t result;
  } cases[] = {
      {"highlight mode, no operand", [](Pict2& p) { p.Op(0x1C); }, 1},
      {"fractional pen, extra character space, highlight colour",
       [](Pict2& p) {
         p.Op(0x15);
         p.W16(0x8000);
         p.Op(0x16);
         p.W16(3);
         p.Op(0x1D);
         p.Bytes({1, 2, 3, 4, 5, 6});
       },
       1},
      {"dither pattern",
       [](Pict2& p) {
         p.Op(0x13);
         p.W16(2);
         p.Bytes({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
         p.Bytes({0x10, 0x00, 0x20, 0x00, 0x30, 0x00});
       },
       1},
      {"pixel pattern with a pixel map",
       [](Pict2& p) {
         p.Op(0x14);
         p.W16(1);
         p.Bytes({1, 2, 3, 4, 5, 6, 7, 8});
         p.W16(2 | 0x8000);  // row bytes 2: raw rows
         p.RectBE(Rect{0, 0, 8, 8});
         p.W16(0);
         p.W16(0);
         p.W32(0);
         p.W32(72 << 16);
         p.W32(72 << 16);
         p.W16(0);
         p.W16(1);
         p.W16(1);
         p.W16(1);
         p.W32(0);
         p.W32(0);
         p.W32(0);
         p.W32(0);  // colour table: seed, flags, two entries
         p.W16(0);
         p.W16(1);
         for (int i = 0; i < 16; ++i) p.W8(i);
         for (int i = 0; i < 16; ++i) p.W8(0x5A);
       },
       1},
      {"reserved: no data, fixed, word, long, high byte",
       [](Pict2& p) {
         p.Op(0x0078);
         p.Op(0x008D);
         p.Op(0x00B0);
         p.Op(0x0075);
         p.W16(10);
         p.RectBE(Rect{0, 0, 1, 1});
         p.Op(0x0085);
         p.Region(Rect{0, 0, 1, 1});
         p.Op(0x009D);
         p.W16(3);
         p.Bytes({1, 2, 3});
         p.Op(0x00D0);
         p.W32(5);
         p.Bytes({1, 2, 3, 4, 5});
         p.Op(0x0100);
         p.Bytes({9, 9});
         p.Op(0x0A00);
         p.Bytes(std::vector<uint8_t>(20, 7));
         p.Op(0x8000);
         p.Op(0x8100);
         p.W32(2);
         p.Bytes({1, 2});
         p.Op(0x8201);
         p.W32(4);
         p.Bytes({1, 2, 3, 4});
       },
       1},
      {"compressed image skipped by its length",
       [](Pict2& p) {
         p.Op(0x8200);
         p.W32(9);
         p.Bytes(std::vector<uint8_t>(9, 0xFF));
       },
       1},
      {"a length past the data", [](Pict2& p) {
         p.Op(0x00D0);
         p.W32(100000);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pict2 pict(Rect{0, 0, 20, 20});
    c.write(pict);
    pict.Op(0x34);  // fill rect: its pattern is the fill pattern
    pict.RectBE(Rect{2, 3, 4, 5});
    Handle h = pict.Finish();
    Played seen;
    EXPECT_EQ(Play(h, &seen), c.result);
    if (c.result == 1) {
      ASSERT_EQ(seen.rects.size(), 1u);
      EXPECT_EQ(seen.rects[0].left, 3);
      EXPECT_EQ(seen.rects[0].bottom, 4);
      if (std::string(c.what) == "pixel pattern with a pixel map") {
        EXPECT_EQ(seen.patterns[0], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
      }
    } else {
      EXPECT_TRUE(seen.rects.empty());
    }
    IxelDisposeHandle(h);
  }
}

// A version-2 picture too large for its size word says 0 there; it plays to its end.
// Its text is Mac Roman.
TEST(PictPlayerOpcodes, SizeWordZeroAndMacRomanText) {
  drawingtest::CurrentOffscreen port(8, 8);
  Pict2 pict(Rect{0, 0, 20, 20});
  pict.PaintRect(Rect{1, 1, 5, 5});
  pict.Op(0x28);
  pict.W16(10);
  pict.W16(2);
  pict.W8(3);
  pict.Bytes({0xA5, 'a', 0x8E});  // bullet, a, e acute
  Handle h = pict.Finish(false);
  Played seen;
  EXPECT_EQ(Play(h, &seen), 1);
  EXPECT_EQ(seen.rects.size(), 1u);
  ASSERT_EQ(seen.texts.size(), 1u);
  EXPECT_EQ(seen.texts[0], "\xE2\x80\xA2" "a" "\xC3\xA9");
  PictInfoRecord info;
  EXPECT_EQ(GetPictureInfo(h, &info), 0);
  EXPECT_EQ(info.frame.right, 20);
  IxelDisposeHandle(h);
}

int CountInk(const PortRecord* port) {
  int n = 0;
  for (int y = 0; y < port->deviceHeight; ++y)
    for (int x = 0; x < port->deviceWidth; ++x) n += (drawingtest::Pixel32(port, x, y) & 0xFF000000u) != 0;
  return n;
}

// Region opcodes draw their regions: a rectangle and an L of two bands.
TEST(PictPlayerRegions, PaintedRegionsDraw) {
  drawingtest::CurrentOffscreen port(8, 8);
  Pict2 pict(Rect{0, 0, 20, 20});
  pict.Op(0x81);
  pict.Region(Rect{0, 0, 2, 10});  // 10 x 2
  pict.Op(0x81);
  // Rows 10-12 over columns 0-6, rows 12-15 over columns 0-2.
  pict.Region(Rect{10, 0, 15, 6}, {{10, 0, 6}, {12, 2, 6}, {15, 0, 2}});
  Handle h = pict.Finish();
  Played seen;
  EXPECT_EQ(Play(h, &seen), 1);
  EXPECT_EQ(seen.kinds, (std::vector<int32_t>{kPictRegion, kPictRegion}));
  PortRecord* drawn = PictureToOffscreen(reinterpret_cast<PicHandle>(h));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(CountInk(drawn), 20 + 12 + 6);
  EXPECT_NE(drawingtest::Pixel32(drawn, 1, 14), 0u);
  EXPECT_EQ(drawingtest::Pixel32(drawn, 4, 14), 0u);
  DisposePort(drawn);
  IxelDisposeHandle(h);
}

// 0x9B plays with its region as the mask; bands of 0x9A each copy their own rows.
TEST(PictPlayerPixels, MaskedAndBandedDirectBits) {
  drawingtest::CurrentOffscreen port(8, 8);
  std::vector<uint8_t> red(4 * 4 * 3);
  for (size_t i = 0; i < red.size(); i += 3) red[i] = 0xFF;  // three planes, raw rows of 4 bytes
  std::vector<uint8_t> planes;
  for (int y = 0; y < 4; ++y) {
    for (int k = 0; k < 3; ++k)
      for (int x = 0; x < 4; ++x) planes.push_back(k == 0 ? 0xC0 : 0x10);
  }
  Pict2 pict(Rect{0, 0, 4, 4});
  pict.Op(0x9B);
  pict.W32(0xFF);
  pict.W16(12 | 0x8000);
  pict.RectBE(Rect{0, 0, 4, 4});
  pict.W16(0);
  pict.W16(1);  // raw rows
  pict.W32(0);
  pict.W32(72 << 16);
  pict.W32(72 << 16);
  pict.W16(16);
  pict.W16(24);
  pict.W16(3);
  pict.W16(8);
  pict.W32(0);
  pict.W32(0);
  pict.W32(0);
  pict.RectBE(Rect{0, 0, 4, 4});
  pict.RectBE(Rect{0, 0, 4, 4});
  pict.W16(0);
  pict.Region(Rect{0, 0, 4, 2});  // the left half
  pict.Bytes(planes);
  // Two bands of one 4 x 2 image, the second with bounds from row 2.
  for (int band = 0; band < 2; ++band) {
    Rect bounds{static_cast<int16_t>(2 * band), 0, static_cast<int16_t>(2 * band + 2), 4};
    std::vector<uint8_t> rows(2 * 12, static_cast<uint8_t>(0x40 + 0x40 * band));
    pict.Op(0x9A);
    pict.W32(0xFF);
    pict.W16(12 | 0x8000);
    pict.RectBE(bounds);
    pict.W16(0);
    pict.W16(1);
    pict.W32(0);
    pict.W32(72 << 16);
    pict.W32(72 << 16);
    pict.W16(16);
    pict.W16(24);
    pict.W16(3);
    pict.W16(8);
    pict.W32(0);
    pict.W32(0);
    pict.W32(0);
    pict.RectBE(bounds);
    pict.RectBE(bounds);
    pict.W16(0);
    pict.Bytes(rows);
  }
  Handle h = pict.Finish();
  Played seen;
  ASSERT_EQ(Play(h, &seen), 1);
  ASSERT_EQ(seen.allImages.size(), 3u);
  const std::vector<uint32_t>& masked = seen.allImages[0];
  ASSERT_EQ(masked.size(), 16u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(masked[static_cast<size_t>(y * 4 + x)] >> 24, x < 2 ? 0xFFu : 0u) << x << "," << y;
  for (int band = 0; band < 2; ++band) {
    ASSERT_EQ(seen.allImages[static_cast<size_t>(band + 1)].size(), 8u);
    for (uint32_t px : seen.allImages[static_cast<size_t>(band + 1)])
      EXPECT_EQ(px, 0xFF000000u | 0x010101u * static_cast<uint32_t>(0x40 + 0x40 * band)) << band;
  }
  IxelDisposeHandle(h);
}

// A 144-dpi picture: the header's source rect is the frame the opcodes use, drawn into
// the picture's 72-dpi frame.
TEST(PictPlayerFrame, HighResolutionHeader) {
  drawingtest::CurrentOffscreen port(8, 8);
  Pict2 pict(Rect{0, 0, 50, 40}, 144, Rect{0, 0, 100, 80});
  pict.PaintRect(Rect{0, 0, 100, 40});  // the left half
  Handle h = pict.Finish();
  PictInfoRecord info;
  ASSERT_EQ(GetPictureInfo(h, &info), 0);
  EXPECT_EQ(info.hRes, 144 << 16);
  EXPECT_EQ(info.frame.right, 80);
  EXPECT_EQ(info.frame.bottom, 100);
  PortRecord* drawn = PictureToOffscreen(reinterpret_cast<PicHandle>(h));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->portRect.right, 40);
  EXPECT_EQ(drawn->portRect.bottom, 50);
  EXPECT_EQ(CountInk(drawn), 20 * 50);
  DisposePort(drawn);
  IxelDisposeHandle(h);
}

}  // namespace pict2test
