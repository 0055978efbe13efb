#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/CopyBitsInternal.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelCopyBuffer.h"
#include "toolkit/drawing/IxelRaster.h"

namespace {
using drawingtest::CurrentOffscreen;

// A free-standing pixel map over caller bytes.
PixMap MapOf(void* bytes, int32_t rowBytes, int16_t depth, int16_t width, int16_t height,
             CTabHandle table = nullptr) {
  PixMap pm{};
  pm.baseAddr = reinterpret_cast<Ptr>(bytes);
  pm.rowBytes = rowBytes;
  pm.flags = 1;
  pm.scale = 1;
  pm.bounds = Rect{0, 0, height, width};
  pm.pixelSize = depth;
  pm.pmTable = table;
  return pm;
}

uint32_t At(const CopyBuffer& b, int x, int y) {
  uint32_t w;
  std::memcpy(&w, b.pixels + y * b.rowBytes + x * 4, 4);
  return w & 0xFFFFFF;
}

TEST(CopyBuffer, FetchPixelByDepth) {
  CurrentOffscreen port(2, 2);
  port->foreColor = RGBColor{0x1100, 0x2200, 0x3300};
  port->backColor = RGBColor{0x4400, 0x5500, 0x6600};
  Rect box{0, 0, 1, 8};
  uint8_t r, g, b;
  const uint8_t bits[1] = {0x80};
  FetchPixelRGB(bits, 1, 1, nullptr, 0, 0, &box, &r, &g, &b);  // set bit: black, then the foreground
  EXPECT_EQ(r << 16 | g << 8 | b, 0x112233);
  FetchPixelRGB(bits, 1, 1, nullptr, 1, 0, &box, &r, &g, &b);  // clear bit: white, the background
  EXPECT_EQ(r << 16 | g << 8 | b, 0x445566);
  const uint16_t white16[1] = {0x7FFF};
  FetchPixelRGB(reinterpret_cast<const uint8_t*>(white16), 2, 16, nullptr, 0, 0, &box, &r, &g, &b);
  EXPECT_EQ(r << 16 | g << 8 | b, 0x445566);
  const uint16_t mid16[1] = {0x4210};  // 16, 16, 16 -> 132
  FetchPixelRGB(reinterpret_cast<const uint8_t*>(mid16), 2, 16, nullptr, 0, 0, &box, &r, &g, &b);
  EXPECT_EQ(r, 132);
  // An index past the table's highest is black (then the foreground).
  const uint8_t index[2] = {3, 200};
  CTabHandle table = GetStandardColorTable();
  ASSERT_NE(table, nullptr);
  int16_t size = (*table)->ctSize;
  (*table)->ctSize = 100;
  FetchPixelRGB(index, 2, 8, table, 1, 0, &box, &r, &g, &b);
  (*table)->ctSize = size;
  EXPECT_EQ(r << 16 | g << 8 | b, 0x112233);
  // Clamped to the box.
  const uint8_t rgba[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  Rect two{0, 0, 1, 2};
  FetchPixelRGB(rgba, 8, 32, nullptr, 9, -4, &two, &r, &g, &b);
  EXPECT_EQ(b, 4);
}

TEST(CopyBuffer, InsideViewAndEdgeColumn) {
  CurrentOffscreen port(2, 2);
  uint32_t row[4] = {0xFF000000, 0xFF0000C8, 0xFF000064, 0xFF000000};
  PixMap pm = MapOf(row, 16, 32, 4, 1);
  CopyBuffer out;
  Rect inside{0, 1, 1, 3}, target{0, 0, 1, 2};
  ASSERT_EQ(PrepareCopyBuffer(&pm, &inside, &target, &out, 1, kCopySourceSide), 1);
  EXPECT_EQ(out.owned, 0);
  EXPECT_EQ(At(out, 0, 0), 0xC8u);
  ReleaseCopyBuffer(&out);
  // One unit past the right edge: scaled, last column white.
  Rect over{0, 2, 1, 5}, three{0, 0, 1, 3};
  for (bool smooth : {false, true}) {
    SetCopySwitchB(smooth);
    ASSERT_EQ(PrepareCopyBuffer(&pm, &over, &three, &out, 1, kCopySourceSide), 1);
    EXPECT_EQ(out.owned, 1);
    EXPECT_EQ(At(out, 2, 0), 0xFFFFFFu);
    // Smoothing samples half a pixel in: 100 x 0.50005 + 0 x 0.49995.
    EXPECT_EQ(At(out, 0, 0), smooth ? 50u : 100u) << smooth;
    ReleaseCopyBuffer(&out);
  }
  SetCopySwitchB(true);
}

TEST(CopyBuffer, SmoothedReductionsAndEnlargements) {
  CurrentOffscreen port(2, 2);
  uint32_t row[4] = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000041};
  PixMap pm = MapOf(row, 16, 32, 4, 1);
  CopyBuffer out;
  Rect all{0, 0, 1, 4}, two{0, 0, 1, 2}, one{0, 0, 1, 1};
  ASSERT_EQ(PrepareCopyBuffer(&pm, &all, &two, &out, 1, kCopySourceSide), 1);
  EXPECT_EQ(At(out, 0, 0), 0x18u);  // (16 + 32 x 0.9999) / 1.9999
  EXPECT_EQ(At(out, 1, 0), 0x38u);  // 56.499
  ReleaseCopyBuffer(&out);
  ASSERT_EQ(PrepareCopyBuffer(&pm, &all, &one, &out, 1, kCopySourceSide), 1);
  EXPECT_EQ(At(out, 0, 0), 0x10u);  // one unit wide: the first column
  ReleaseCopyBuffer(&out);
  // Doubling a one-pixel map: the bilinear neighbours are clamped to it.
  PixMap single = MapOf(row, 4, 32, 1, 1);
  Rect first{0, 0, 1, 1}, doubled{0, 0, 2, 2};
  ASSERT_EQ(PrepareCopyBuffer(&single, &first, &doubled, &out, 1, kCopySourceSide), 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(At(out, x, y), 0x10u);
  ReleaseCopyBuffer(&out);
}

TEST(CopyBuffer, MaskedResamplerWeighsByCoverage) {
  CurrentOffscreen port(2, 2);
  uint32_t colours[4] = {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF};
  uint32_t none[4] = {0, 0, 0, 0};
  uint32_t alternate[4] = {0xFFFFFFFF, 0, 0xFFFFFFFF, 0};
  PixMap src = MapOf(colours, 16, 32, 4, 1);
  PixMap m0 = MapOf(none, 16, 32, 4, 1), m1 = MapOf(alternate, 16, 32, 4, 1);
  Rect r{0, 0, 1, 4};
  CopyBuffer colour, coverage;
  ASSERT_EQ(PrepareMaskedCopyBuffers(&src, &m0, &r, 2, 1, 1, &colour, &coverage), 1);
  EXPECT_EQ(At(colour, 0, 0), 0u);
  EXPECT_EQ(At(coverage, 0, 0), 0u);
  ReleaseCopyBuffer(&colour);
  ReleaseCopyBuffer(&coverage);
  ASSERT_EQ(PrepareMaskedCopyBuffers(&src, &m1, &r, 2, 1, 1, &colour, &coverage), 1);
  EXPECT_EQ(At(colour, 1, 0), 0xFF0000u);  // only the covered red column counts
  EXPECT_EQ(At(coverage, 1, 0) & 0xFF, 127u);  // 1 of 1.9999
  ReleaseCopyBuffer(&colour);
  ReleaseCopyBuffer(&coverage);
}

}  // namespace
