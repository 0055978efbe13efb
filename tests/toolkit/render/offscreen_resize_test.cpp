/*
 * Resizes, rescales, flips and mirrors offscreens and checks the resulting sizes and pixels. A
 * whole shrink factor averages blocks of pixels, other sizes are interpolated between neighbours,
 * and a strong uneven shrink does the block pass first and interpolates the rest. Resizing and
 * scale changes return new ports, whereas flip and mirror change the port they are given. Bounds
 * count units and the device size counts pixels, with scale pixels to a unit.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenResize.h"

namespace {
using rendertest::Offscreen;

TEST(OffscreenResize, SizesRoundUpAndSmallOnesAreEmpty) {
  Offscreen s(8, 8);
  // A side of 1 or less yields an empty port and not null, so a non-null result need not have
  // pixels. Larger sides round up: 1.001 becomes 2 and 4.2 becomes 5.
  struct Case { float w, h; int16_t wantW, wantH; } cases[] = {
      {1.0f, 5.0f, 0, 0}, {5.0f, 0.5f, 0, 0}, {1.001f, 3.0f, 2, 3}, {8.0f, 8.0f, 8, 8}, {4.2f, 16.0f, 5, 16}};
  for (const auto& c : cases) {
    Offscreen r(ResizeOffscreen(s.port, 0, c.w, c.h));
    ASSERT_NE(r.port, nullptr);
    EXPECT_EQ(r.port->portRect.right, c.wantW) << c.w;
    EXPECT_EQ(r.port->portRect.bottom, c.wantH) << c.h;
  }
}

TEST(OffscreenResize, OwnSizeIsAClone) {
  Offscreen s(3, 2, 1, true);
  s.Fill(0x80102030);
  Offscreen r(ResizeOffscreen(s.port, 0, 3, 2));
  // Even with nothing to scale, the result has to be a port of its own.
  ASSERT_NE(r.port, s.port);
  EXPECT_EQ(r.At(2, 1), 0x80102030u);
  EXPECT_TRUE(HasAlphaChannel(r.port));
}

TEST(OffscreenResize, HalvingIsOneBlockPass) {
  Offscreen s(100, 100, 1, true);
  s.Fill(0xFF000000);
  s.Set(0, 0, 0x80FF0000);  // half-transparent red beside transparent blue
  s.Set(1, 0, 0x000000FF);
  s.Set(0, 1, 0x00000000);
  s.Set(1, 1, 0x00000000);
  // Colour is weighted by alpha: the red pixel gives 255 x 128 / 128 = 255 and the clear blue one
  // adds nothing. Alpha is the plain mean of the four, 128 / 4 = 32.
  Offscreen r(ResizeOffscreen(s.port, 0, 50, 50));
  ASSERT_NE(r.port, nullptr);
  EXPECT_EQ(r.port->portRect.right, 50);
  EXPECT_EQ(r.At(0, 0), 0x20FF0000u);  // pure red at a quarter of the block's alpha sum
  // With an alpha sum of zero there is nothing to divide the colour by, and the result has to be
  // 0.
  Offscreen clear(4, 4, 1, true);
  Offscreen c(ResizeOffscreen(clear.port, 0, 2, 2));
  EXPECT_EQ(c.At(1, 1), 0u);
}

TEST(OffscreenResize, ThirtyFromHundredGoesThroughThirtyFour) {
  // Alternate black and white columns: blocks of three average to 85 or 170.
  Offscreen s(100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) s.Set(x, y, (x & 1) ? 0xFFFFFFFF : 0xFF000000);
  // Blocks of 3 turn 100 columns into 34, the last block cut to one column, and the bilinear pass
  // goes from 34 to 30. Columns 0 to 2 are black, white, black, hence 255 / 3 = 85, and the next
  // block gives 170.
  Offscreen r(ResizeOffscreen(s.port, 0, 30, 30));
  ASSERT_NE(r.port, nullptr);
  EXPECT_EQ(r.port->portRect.right, 30);
  EXPECT_EQ(r.At(0, 0) & 0xFF, 85u);
  EXPECT_EQ(r.At(29, 29) & 0xFF, 255u);  // the last block holds column 99 alone
  // Column 29 is left out because it reaches the white last block, above the limit of 170.
  for (int x = 0; x < 29; ++x) {
    uint32_t v = r.At(x, 10) & 0xFF;
    EXPECT_TRUE(v >= 85 && v <= 170) << x << " " << v;
  }
}

TEST(OffscreenResize, BilinearValues) {
  Offscreen s(3, 3, 1, true);
  s.Fill(0xFF000000);
  for (int y = 0; y < 3; ++y) s.Set(2, y, 0xFF0000FF);
  Offscreen r(ResizeOffscreen(s.port, 0, 5, 3));
  // stepX = (1 x 65536 + 65535) / 4 = 32767: x 3 samples 98301 (column 1, kx 127).
  EXPECT_EQ(r.At(0, 0), 0xFF000000u);
  // x 2 samples 65534, still between source columns 0 and 1, which are both black.
  EXPECT_EQ(r.At(2, 0) & 0xFF, 0u);
  EXPECT_EQ(r.At(3, 0), 0xFF00007Fu);
  // x 4 samples 131068, column 1 with kx 255, so the last source column counts in full.
  EXPECT_EQ(r.At(4, 0) & 0xFF, 255u);
  // Mask mode: the bilinear pass divides by 65536, the block pass does not.
  Offscreen opaque(4, 4, 1, true);
  opaque.Fill(0xFFFFFFFF);
  Offscreen m1(ResizeOffscreen(opaque.port, 1, 3, 3));
  // Weights go up to 255 on each axis: 255 x 255 x 255 / 65536 = 253, or 0xFD. The colour bytes
  // come out as zero in this mode.
  EXPECT_EQ(m1.At(1, 1), 0xFD000000u);
  Offscreen m2(ResizeOffscreen(opaque.port, 1, 2, 2));
  EXPECT_EQ(m2.At(1, 1), 0xFF000000u);
}

TEST(OffscreenResize, NarrowSourceIsCentredUnscaled) {
  Offscreen s(1, 10, 1, true);
  s.Fill(0xFF123456);
  Offscreen r(ResizeOffscreen(s.port, 0, 10, 10));
  ASSERT_NE(r.port, nullptr);
  // The single column is placed at (10 - 1) / 2 = 4 and the others stay clear.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(r.At(x, 3), x == 4 ? 0xFF123456u : 0u) << x;
}

TEST(OffscreenResize, ScaleChanges) {
  Offscreen s(4, 3, 2);
  s.Set(7, 5, 0xFF0000FF);
  // Only the unit changes: the 8 x 6 pixels stay as they are and now count one to a unit.
  Offscreen relabelled(ChangeOffscreenScale(s.port, 1));
  EXPECT_EQ(relabelled.port->portRect.right, 8);
  EXPECT_EQ(relabelled.port->bounds.bottom, 6);
  EXPECT_EQ(relabelled.At(7, 5), 0xFF0000FFu);
  // Here the size in units is kept and the pixels are resampled: 4 units take 4 pixels at scale 1
  // and 12 at scale 3.
  Offscreen rescaled(RescaleOffscreen(s.port, 1));
  ASSERT_NE(rescaled.port, nullptr);
  EXPECT_EQ(rescaled.port->deviceWidth, 4);
  EXPECT_EQ(rescaled.port->portRect.right, 4);
  EXPECT_EQ(rescaled.port->scale, 1);
  EXPECT_TRUE(HasAlphaChannel(s.port));  // given an opaque channel, kept
  // The source must keep its own scale and bounds, as the calls below start from it again.
  EXPECT_EQ(s.port->scale, 2);
  EXPECT_EQ(s.port->bounds.right, 4);
  Offscreen up(RescaleOffscreen(s.port, 3));
  EXPECT_EQ(up.port->deviceWidth, 12);
  EXPECT_EQ(up.port->portRect.right, 4);
  Offscreen percent(ScaleOffscreenPercent(s.port, 50.0f, 200.0f));
  EXPECT_EQ(percent.port->portRect.right, 2);
  EXPECT_EQ(percent.port->portRect.bottom, 6);
}

TEST(OffscreenResize, FlipAndMirror) {
  Offscreen one(3, 1, 1, true);
  one.Set(0, 0, 0x01020304);
  FlipOffscreen(one.port);
  EXPECT_EQ(one.At(0, 0), 0x01020304u);
  Offscreen rows(1, 3, 1, true);
  // The row number in blue and a different alpha for each row show that colour and alpha travel
  // together while the middle row stays.
  for (int y = 0; y < 3; ++y) rows.Set(0, y, 0x10000000u * (y + 1) + y);
  FlipOffscreen(rows.port);
  EXPECT_EQ(rows.At(0, 0), 0x30000002u);
  EXPECT_EQ(rows.At(0, 1), 0x20000001u);
  EXPECT_EQ(rows.At(0, 2), 0x10000000u);
  Offscreen plain(2, 1);
  plain.Set(0, 0, 0x11000001);
  plain.Set(1, 0, 0x22000002);
  MirrorOffscreen(plain.port);  // without a channel the alpha bytes stay
  EXPECT_EQ(plain.At(0, 0), 0x11000002u);
  EXPECT_EQ(plain.At(1, 0), 0x22000001u);
}

}  // namespace
