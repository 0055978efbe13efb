/*
 * Checks how an area of a pixel map becomes a 32-bit buffer of a wanted size, down to single pixel
 * values. The tests lay small maps over their own arrays, have PrepareCopyBuffer fill a
 * CopyBuffer, read it back through At and then release it. The results are held against
 * hand-worked numbers, a float resampler kept here as reference, or a second run with the cache
 * emptied. An offscreen port is current throughout, since its fore and back colours take part in
 * the result. The filter switch and the cache outlive a test, so a test that changes them sets
 * them back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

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
  // The map borrows the bytes, so the array must outlive it and any buffer that is a view into it.
  // Rect lists top, left, bottom, right, hence height before width.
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

// Steps by rowBytes, not by width, because a view keeps the row length of its source map. The top
// byte is masked off, so comparisons leave alpha out.
uint32_t At(const CopyBuffer& b, int x, int y) {
  uint32_t w;
  std::memcpy(&w, b.pixels + y * b.rowBytes + x * 4, 4);
  return w & 0xFFFFFF;
}

TEST(CopyBuffer, FetchPixelByDepth) {
  CurrentOffscreen port(2, 2);
  // The 16-bit components reduce to their high bytes, 0x1100 to 0x11, which gives the 0x112233 and
  // 0x445566 expected below.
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
  // Each 5-bit 16 widens to (16 << 3) | (16 >> 2) = 132. A grey between black and white keeps its
  // own value and takes neither port colour.
  const uint16_t mid16[1] = {0x4210};  // 16, 16, 16 -> 132
  FetchPixelRGB(reinterpret_cast<const uint8_t*>(mid16), 2, 16, nullptr, 0, 0, &box, &r, &g, &b);
  EXPECT_EQ(r, 132);
  // An index past the table's highest is black (then the foreground).
  const uint8_t index[2] = {3, 200};
  CTabHandle table = GetStandardColorTable();
  ASSERT_NE(table, nullptr);
  // The highest index is set to 100 so that index 200 lies past it. The old value goes back right
  // after the fetch, before the expectation, because this test did not make the table.
  int16_t size = (*table)->ctSize;
  (*table)->ctSize = 100;
  FetchPixelRGB(index, 2, 8, table, 1, 0, &box, &r, &g, &b);
  (*table)->ctSize = size;
  EXPECT_EQ(r << 16 | g << 8 | b, 0x112233);
  // Clamped to the box.
  const uint8_t rgba[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  Rect two{0, 0, 1, 2};
  // Column 9 is clamped to 1 and row -4 to 0, so the second pixel is read. Its first byte, 4, is
  // the blue one: the bytes lie in the order blue, green, red.
  FetchPixelRGB(rgba, 8, 32, nullptr, 9, -4, &two, &r, &g, &b);
  EXPECT_EQ(b, 4);
}

TEST(CopyBuffer, InsideViewAndEdgeColumn) {
  CurrentOffscreen port(2, 2);
  uint32_t row[4] = {0xFF000000, 0xFF0000C8, 0xFF000064, 0xFF000000};
  PixMap pm = MapOf(row, 16, 32, 4, 1);
  CopyBuffer out;
  Rect inside{0, 1, 1, 3}, target{0, 0, 1, 2};
  // Source and target are both 2 x 1 and the area lies within the map, so nothing is copied: owned
  // is 0 and the pixels point into row. The view starts at column 1, which holds 0xC8.
  ASSERT_EQ(PrepareCopyBuffer(&pm, &inside, &target, &out, 1, kCopySourceSide), 1);
  EXPECT_EQ(out.owned, 0);
  EXPECT_EQ(At(out, 0, 0), 0xC8u);
  ReleaseCopyBuffer(&out);
  // One unit past the right edge: scaled, last column white.
  Rect over{0, 2, 1, 5}, three{0, 0, 1, 3};
  for (bool smooth : {false, true}) {
    SetCopySwitchB(smooth);
    // Columns 2 to 4 are wanted but the map ends after column 3. A view would run past the row, so
    // the buffer gets storage of its own although the scale is 1:1.
    ASSERT_EQ(PrepareCopyBuffer(&pm, &over, &three, &out, 1, kCopySourceSide), 1);
    EXPECT_EQ(out.owned, 1);
    EXPECT_EQ(At(out, 2, 0), 0xFFFFFFu);
    // Smoothing samples half a pixel in: 100 x 0.50005 + 0 x 0.49995.
    EXPECT_EQ(At(out, 0, 0), smooth ? 50u : 100u) << smooth;
    ReleaseCopyBuffer(&out);
  }
  // The later tests expect the smoothed filter without asking for it, so the switch must end as
  // true.
  SetCopySwitchB(true);
}

// A cached resampling comes back only under the port colours and the filter it was made with:
// each image matches the one made afresh with the cache emptied.
TEST(CopyBuffer, CachedResamplingsKeepTheirColoursAndFilter) {
  CurrentOffscreen port(2, 2);
  SetCopySwitchA(true);
  uint32_t row[4] = {0xFF000000, 0xFF0000C8, 0xFFFFFFFF, 0xFF000000};
  PixMap pm = MapOf(row, 16, 32, 4, 1);
  Rect all{0, 0, 1, 4}, eight{0, 0, 1, 8};
  // Makes one enlargement from 4 to 8 columns and returns its pixels by value, since the buffer is
  // released before the comparison. A failed preparation gives an empty vector.
  const auto image = [&] {
    CopyBuffer out;
    std::vector<uint32_t> pixels;
    if (PrepareCopyBuffer(&pm, &all, &eight, &out, 1, kCopySourceSide) != 1) return pixels;
    for (int x = 0; x < 8; ++x) pixels.push_back(At(out, x, 0));
    ReleaseCopyBuffer(&out);
    return pixels;
  };
  struct Case {
    RGBColor fore;
    bool smooth;
  };
  // Neighbouring cases differ in one thing: first the colour changes, then the filter, then the
  // colour again. An entry matched on too little would show up as the image of the case before.
  const Case cases[] = {{RGBColor{0, 0, 0}, true}, {RGBColor{0xFF00, 0, 0}, true},
                        {RGBColor{0xFF00, 0, 0}, false}, {RGBColor{0, 0, 0}, false}};
  PurgeCopyBitsCache();
  for (const Case& c : cases) {
    port->foreColor = c.fore;
    SetCopySwitchB(c.smooth);
    const std::vector<uint32_t> cached = image();
    // The image made after this purge is also what the next case may find in the cache, made under
    // this case's colour and filter.
    PurgeCopyBitsCache();
    EXPECT_EQ(cached, image()) << c.fore.red << " " << c.smooth;
  }
  port->foreColor = RGBColor{0, 0, 0};
  SetCopySwitchB(true);
  PurgeCopyBitsCache();
}

TEST(CopyBuffer, SmoothedReductionsAndEnlargements) {
  CurrentOffscreen port(2, 2);
  uint32_t row[4] = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000041};
  PixMap pm = MapOf(row, 16, 32, 4, 1);
  CopyBuffer out;
  Rect all{0, 0, 1, 4}, two{0, 0, 1, 2}, one{0, 0, 1, 1};
  ASSERT_EQ(PrepareCopyBuffer(&pm, &all, &two, &out, 1, kCopySourceSide), 1);
  EXPECT_EQ(At(out, 0, 0), 0x18u);  // (16 + 32) / 2: a 2:1 step weighs both pixels alike
  EXPECT_EQ(At(out, 1, 0), 0x39u);  // (48 + 65) / 2 = 56.5, rounded up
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

// The smoothed resampler as it was first written: float spans and weights per output
// pixel, one read per source sample; the reference the fixed-point rows are held to.
uint32_t ReferenceSmoothed(const uint32_t* src, int sw, int sh, const Rect& L, int width, int height, int j, int i) {
  // Coordinates outside the map repeat its edge pixel. Both branches count on this: bilinear
  // neighbours may lie one past an edge, and a widened span may end beyond the last row.
  auto read = [&](int x, int y, float* c) {
    x = x >= sw ? sw - 1 : x < 0 ? 0 : x;
    y = y >= sh ? sh - 1 : y < 0 ? 0 : y;
    uint32_t v = src[y * sw + x];
    c[0] = static_cast<float>(v & 0xFF), c[1] = static_cast<float>((v >> 8) & 0xFF), c[2] = static_cast<float>((v >> 16) & 0xFF);
  };
  auto round255 = [](float v) { return v < 254.5f ? static_cast<uint32_t>(static_cast<int32_t>(v + 0.5f)) : 255u; };
  // The 0.0001 taken off the end keeps a span that ends on a whole number out of the next cell: at
  // 2:1, pixel 0 spans 0 to 1.9999 and touches cells 0 and 1, not 2. The limit does the same at
  // the map's edge, so a width of 41 ends at 40.999, in cell 40.
  auto span = [](float origin, int index, float step, float limit, float* a, float* b) {
    float x0 = origin + static_cast<float>(index) * step;
    float x1 = x0 + step - 0.0001f;
    if (x1 > limit - 0.001f) x1 = limit - 0.001f;
    if (x0 < 0.0f) x0 = 0.0f;
    *a = x0, *b = x1;
  };
  // The first and last cells count by the part covered, the ones between in full. For 0 to 1.9999,
  // cell 0 weighs 1 and cell 1 weighs 0.9999. If one cell is both first and last, the two factors
  // multiply.
  auto cell = [](int c, int first, int last, float a, float b) {
    float w = 1.0f;
    if (c == first) w *= static_cast<float>(first + 1) - a;
    if (c == last) w *= b - static_cast<float>(last);
    return w;
  };
  int lw = L.right - L.left, lh = L.bottom - L.top;
  // A target one unit wide gets step 0. From origin 0 the span is then 0 to -0.0001, its centre
  // falls just below 0, and both neighbours are clamped to or lie in column 0: the first column
  // comes out, not a mean.
  float fx = width >= 2 ? static_cast<float>(lw) / static_cast<float>(width) : 0.0f;
  float fy = height >= 2 ? static_cast<float>(lh) / static_cast<float>(height) : 0.0f;
  float x0, x1, y0, y1, c[3], acc[3] = {0, 0, 0};
  span(static_cast<float>(L.left), j, fx, static_cast<float>(sw), &x0, &x1);
  span(static_cast<float>(L.top), i, fy, static_cast<float>(sh), &y0, &y1);
  if (x1 - x0 <= 1.0f && y1 - y0 <= 1.0f) {
    // Across, the sample is taken at the middle of the span, but down at its top. At 1:1 the rows
    // therefore stay unblended, while column 2 is sampled at 2.49995 and mixes with column 3.
    float px = (x0 + x1) / 2.0f, fxl = std::floor(px), fyl = std::floor(y0);
    float tx = px - fxl, ty = y0 - fyl;
    float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    for (int k = 0; k < 4; ++k) {
      read(static_cast<int>(fxl) + (k & 1), static_cast<int>(fyl) + (k >> 1), c);
      for (int n = 0; n < 3; ++n) acc[n] += w[k] * c[n];
    }
    return round255(acc[0]) | round255(acc[1]) << 8 | round255(acc[2]) << 16;
  }
  // Reached when at least one axis is reduced. An enlarged axis beside it is widened to a full
  // pixel: 29 rows onto 58 give row 57 the span 28.5 to 29.5, whose cell 29 is read as row 28.
  if (x1 - x0 < 1.0f) x1 = x0 + 1.0f;
  if (y1 - y0 < 1.0f) y1 = y0 + 1.0f;
  int cx0 = static_cast<int>(std::floor(x0)), cx1 = static_cast<int>(std::floor(x1));
  int cy0 = static_cast<int>(std::floor(y0)), cy1 = static_cast<int>(std::floor(y1));
  float total = 0;
  for (int y = cy0; y <= cy1; ++y)
    for (int x = cx0; x <= cx1; ++x) {
      float w = cell(y, cy0, cy1, y0, y1) * cell(x, cx0, cx1, x0, x1);
      read(x, y, c);
      for (int n = 0; n < 3; ++n) acc[n] += w * c[n];
      total += w;
    }
  // Dividing by the summed weights makes up for the shortened spans, so a flat colour keeps its
  // value.
  return round255(acc[0] / total) | round255(acc[1] / total) << 8 | round255(acc[2] / total) << 16;
}

TEST(CopyBuffer, SmoothedResamplingWithinOneOfTheFloatReference) {
  CurrentOffscreen port(2, 2);
  constexpr int kW = 41, kH = 29;
  std::vector<uint32_t> src(kW * kH);
  uint32_t seed = 99u;
  for (size_t k = 0; k < src.size(); ++k) {
    seed = seed * 1664525u + 1013904223u;
    // Runs of white and dark as on a page, with random colours between.
    uint32_t v = (k % 7 < 3) ? 0xFFFFFFu : (k % 5 == 0) ? 0x101010u : (seed >> 8) & 0xFFFFFF;
    src[k] = 0xFF000000u | v;
  }
  PixMap pm = MapOf(src.data(), kW * 4, 32, kW, kH);
  const struct { Rect area; int width, height; } cases[] = {
      {{0, 0, kH, kW}, kW / 2, kH / 2},      // 2:1
      {{0, 0, kH, kW}, 13, 9},               // about 3:1
      {{0, 0, kH, kW}, 30, 20},              // 4:3
      {{0, 0, kH, kW}, 61, 43},              // enlarged
      {{0, 0, kH, kW}, 20, 58},              // reduced across, enlarged down
      {{3, 2, 20, 33}, 11, 6},               // an inner area
      {{5, 10, 40, 60}, 17, 12},             // past the right and bottom edges
      {{0, 0, kH, kW}, 1, 1},                // one pixel
  };
  for (const auto& c : cases) {
    Rect target{0, 0, static_cast<int16_t>(c.height), static_cast<int16_t>(c.width)};
    CopyBuffer out;
    ASSERT_EQ(PrepareCopyBuffer(&pm, &c.area, &target, &out, 1, kCopySourceSide), 1);
    int lw = c.area.right - c.area.left, lh = c.area.bottom - c.area.top;
    // The part of the target that the map covers, rounded down. For the area past the edges this
    // is 17 * 31 / 50 = 10 columns and 12 * 24 / 35 = 8 rows; the rest must be white.
    int columns = c.area.right > kW ? c.width * (kW - c.area.left) / lw : c.width;
    int rows = c.area.bottom > kH ? c.height * (kH - c.area.top) / lh : c.height;
    int exact = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        uint32_t got = At(out, x, y);
        if (x >= columns || y >= rows) {
          EXPECT_EQ(got, 0xFFFFFFu);
          continue;
        }
        uint32_t want = ReferenceSmoothed(src.data(), kW, kH, c.area, c.width, c.height, x, y);
        exact += got == want;
        for (int n = 0; n < 24; n += 8) {
          int d = static_cast<int>((got >> n) & 0xFF) - static_cast<int>((want >> n) & 0xFF);
          ASSERT_LE(d * d, 1) << c.width << "x" << c.height << " at " << x << "," << y << std::hex << " got " << got
                              << " want " << want;
        }
      }
    // More than nine tenths of the covered pixels must match exactly, so a steady offset of one
    // does not pass. For the one-pixel case this asks for an exact match.
    EXPECT_GT(exact * 10, columns * rows * 9) << c.width << "x" << c.height;  // rounding differs rarely
    ReleaseCopyBuffer(&out);
  }
}

// An exact 2:1 reduction: every output byte is the rounded mean of its 2 x 2 block, on a
// width that ends between the vector loop's steps and with the source's own alpha bytes.
TEST(CopyBuffer, AnExactHalvingIsTheRoundedMeanOfEachBlock) {
  CurrentOffscreen port(2, 2);
  // The output is 37 pixels wide, an odd count, so pixels are left over after steps of any even
  // width.
  constexpr int kW = 2 * 37, kH = 2 * 5;
  std::vector<uint32_t> src(kW * kH);
  uint32_t seed = 7u;
  for (uint32_t& v : src) {
    seed = seed * 1664525u + 1013904223u;
    v = 0xFF000000u | (seed >> 8);
  }
  PixMap pm = MapOf(src.data(), kW * 4, 32, kW, kH);
  Rect all{0, 0, kH, kW}, half{0, 0, kH / 2, kW / 2};
  CopyBuffer out;
  ASSERT_EQ(PrepareCopyBuffer(&pm, &all, &half, &out, 1, kCopySourceSide), 1);
  for (int y = 0; y < kH / 2; ++y)
    for (int x = 0; x < kW / 2; ++x) {
      uint32_t want = 0;
      for (int n = 0; n < 24; n += 8) {
        // Starting at 2, half the divisor, rounds halves up: 10, 10, 11 and 11 give 44 >> 2 = 11.
        // k / 2 picks the row of the block and k % 2 the column.
        uint32_t sum = 2;
        for (int k = 0; k < 4; ++k) sum += (src[(2 * y + k / 2) * kW + 2 * x + k % 2] >> n) & 0xFF;
        want |= (sum >> 2) << n;
      }
      ASSERT_EQ(At(out, x, y), want) << x << "," << y;
    }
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
  // With no coverage the weights add up to 0. Colour and coverage must then both be 0, not the
  // result of a division by that sum.
  ASSERT_EQ(PrepareMaskedCopyBuffers(&src, &m0, &r, 2, 1, 1, &colour, &coverage), 1);
  EXPECT_EQ(At(colour, 0, 0), 0u);
  EXPECT_EQ(At(coverage, 0, 0), 0u);
  ReleaseCopyBuffer(&colour);
  ReleaseCopyBuffer(&coverage);
  ASSERT_EQ(PrepareMaskedCopyBuffers(&src, &m1, &r, 2, 1, 1, &colour, &coverage), 1);
  EXPECT_EQ(At(colour, 1, 0), 0xFF0000u);  // only the covered red column counts
  // 255 / 1.9999 is about 127.5, and the fraction is dropped. Output column 1 spans source columns
  // 2 and 3, and the mask covers just the red one.
  EXPECT_EQ(At(coverage, 1, 0) & 0xFF, 127u);  // 1 of 1.9999
  ReleaseCopyBuffer(&colour);
  ReleaseCopyBuffer(&coverage);
}

}  // namespace
