/*
 * Rotates, skews, tilts and distorts small offscreens and checks their sizes and pixels.
 * Right-angle turns move pixels unchanged, while other angles, zero included, go through an
 * interpolation that can cost an opaque pixel one step of alpha. Rotations and skews return a new
 * port with a background where the source does not reach. Perspective and distortion rewrite their
 * port in place, so those tests fill a second port alike for comparison.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "toolkit/render/IxelOffscreenTransform.h"

namespace {
using rendertest::Offscreen;

// A distinct opaque colour per pixel.
void FillDistinct(Offscreen& o) {
  // The column goes into green and the row into blue, so pixel (3, 5) is 0xFF000305 and a moved
  // pixel tells where it came from. This holds for sides of up to 256 pixels.
  for (int y = 0; y < o.port->deviceHeight; ++y)
    for (int x = 0; x < o.port->deviceWidth; ++x) o.Set(x, y, 0xFF000000u | x << 8 | y);
}

TEST(OffscreenTransform, RotatedBounds) {
  // The sizes agree with half extents rounded to the nearest whole and then doubled. 100 x 50 at
  // 30 degrees is 50 + 43.3 = 93.3 high; half of that, 46.65, rounds to 47 and gives 94. In the
  // same way 14.14 gives 14. The sign of the angle makes no difference.
  struct Case {
    int16_t w, h;
    float angle;
    int16_t wantW, wantH;
  } cases[] = {{10, 10, 45, 14, 14}, {10, 10, 30, 14, 14}, {100, 50, 30, 112, 94}, {100, 50, 0, 100, 50},
               {100, 50, -30, 112, 94}};
  for (const auto& c : cases) {
    // Rect lists top, left, bottom and right, so the height comes before the width.
    Rect in = {0, 0, c.h, c.w}, out;
    GetRotatedBounds(&in, &out, c.angle);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.right, c.wantW) << c.w << "x" << c.h << " at " << c.angle;
    EXPECT_EQ(out.bottom, c.wantH) << c.w << "x" << c.h << " at " << c.angle;
  }
}

TEST(OffscreenTransform, RightAngleRotationsMoveEveryPixel) {
  Offscreen o(100, 50, 1, true);
  FillDistinct(o);
  Offscreen r90(RotateOffscreen(o.port, 0, 0, 0, 0, 90));
  ASSERT_NE(r90.port, nullptr);
  EXPECT_EQ(r90.port->bounds.right, 50);
  EXPECT_EQ(r90.port->bounds.bottom, 100);
  EXPECT_EQ(r90.At(0, 0), o.At(0, 49));  // bottom-left to top-left
  // In a clockwise turn, column x of the result is source row 49 - x, read from left to right as y
  // goes down.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(r90.At(x, y), o.At(y, 49 - x)) << x << "," << y;
  // Turning back must restore each pixel exactly, alpha included, which holds only if neither turn
  // interpolates.
  Offscreen back(RotateOffscreen(r90.port, 0, 0, 0, 0, -90));
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(back.At(x, y), o.At(x, y)) << x << "," << y;
  Offscreen r180(RotateOffscreen(o.port, 0, 0, 0, 0, 180));
  EXPECT_EQ(r180.port->bounds.right, 100);
  EXPECT_EQ(r180.At(0, 0), o.At(99, 49));
  EXPECT_EQ(r180.At(99, 49), o.At(0, 0));
}

TEST(OffscreenTransform, InterpolatedRotationWeightsByAlpha) {
  Offscreen o(6, 6, 1, true);
  o.Fill(0xFF204060);
  // Angle 0 is not a plain copy: it is interpolated like any odd angle, and 255 x 255 / 256 leaves
  // an alpha of 254.
  Offscreen zero(RotateOffscreen(o.port, 0, 0, 0, 0, 0));
  ASSERT_NE(zero.port, nullptr);
  EXPECT_EQ(zero.port->bounds.right, 6);
  EXPECT_EQ(zero.At(2, 3), 0xFE204060u);  // shifted, not divided: 255 becomes 254
  // At 45 degrees the corners lie outside the source: the background shows there and
  // the interior keeps the colour.
  Offscreen turned(RotateOffscreen(o.port, 0xFF, 0, 0, 0x80, 45));
  // The diagonal, 6 x 1.414 = 8.49, gives a side of 8. The four numbers after the port are the
  // background's red, green, blue and alpha.
  ASSERT_EQ(turned.port->bounds.right, 8);
  EXPECT_EQ(turned.At(0, 0), 0x7FFF0000u);  // weights summed to 255 x 128, shifted
  EXPECT_EQ(turned.At(4, 4) & 0xFFFFFF, 0x204060u);
  EXPECT_GE(turned.At(4, 4) >> 24, 253u);
  // Transparent pixels lend no colour.
  Offscreen half(2, 2, 1, true);
  half.Set(0, 0, 0xFF0000FF);
  half.Set(1, 0, 0x00FF0000);
  half.Set(0, 1, 0xFF0000FF);
  half.Set(1, 1, 0x00FF0000);
  // One degree is enough to leave the right-angle route and mix the opaque blue column with the
  // clear red one. Red must stay 0 because colours count by their alpha.
  Offscreen mixed(RotateOffscreen(half.port, 0, 0, 0, 0, 1));
  for (int y = 0; y < mixed.port->deviceHeight; ++y)
    for (int x = 0; x < mixed.port->deviceWidth; ++x)
      EXPECT_EQ((mixed.At(x, y) >> 16) & 255, 0u) << x << "," << y;
}

TEST(OffscreenTransform, SkewsGrowAndShift) {
  Offscreen o(10, 10, 1, true);
  o.Fill(0xFF112233);
  // At the limit of 45 degrees the top row moves by the full height, 10 x tan 45 = 10, so the
  // width doubles.
  Offscreen h(SkewOffscreenHorizontal(o.port, 0, 0, 0, 0, 60));
  ASSERT_NE(h.port, nullptr);
  EXPECT_EQ(h.port->bounds.right, 20);  // clamped to 45
  EXPECT_EQ(h.port->bounds.bottom, 10);
  EXPECT_EQ(h.At(0, 0), 0u);                // the top row moved right
  EXPECT_EQ(h.At(15, 0) & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(h.At(1, 9) & 0xFFFFFF, 0x112233u);  // the bottom row stays, give or take t
  EXPECT_EQ(h.At(19, 9), 0u);
  // The right side stays at the top while the left side moves down, which leaves the top left
  // corner empty.
  Offscreen v(SkewOffscreenVertical(o.port, 9, 9, 9, 0, 30));
  ASSERT_NE(v.port, nullptr);
  EXPECT_EQ(v.port->bounds.right, 10);
  EXPECT_EQ(v.port->bounds.bottom, 16);  // 10 x tan 30 = 5.77
  EXPECT_EQ(v.At(9, 1), 0xFF112233u);
  // With a background alpha of 0 the pixel is wholly 0; the colour 9, 9, 9 is not kept.
  EXPECT_EQ(v.At(0, 0), 0u);
  Offscreen none(SkewOffscreenHorizontal(o.port, 0, 0, 0, 0, 0));
  EXPECT_EQ(none.port->bounds.right, 10);
  // A skew by 0 is interpolated too and takes the alpha from 255 to 254.
  EXPECT_EQ(none.At(5, 5), 0xFE112233u);
}

TEST(OffscreenTransform, PerspectiveTiltsTowardsTheBottom) {
  Offscreen o(20, 20, 1, true);
  FillDistinct(o);
  Offscreen same(20, 20, 1, true);
  FillDistinct(same);
  // Angle 0 must report 0 and leave the port exactly as it was.
  EXPECT_EQ(PerspectiveOffscreen(o.port, 0, 100), 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(o.At(x, y), same.At(x, y));
  int16_t top = PerspectiveOffscreen(o.port, 60, 100);
  EXPECT_GT(top, 0);
  EXPECT_LT(top, 19);
  EXPECT_EQ(o.At(10, 0), 0u);                // above the tilted top edge
  EXPECT_GE(o.At(10, 19) >> 24, 200u);       // the bottom edge stays in place
  // Blue holds the source row, so 17 or more means that the last row still shows the bottom of the
  // source.
  EXPECT_GE(o.At(10, 19) & 0xFF, 17u);
}

TEST(OffscreenTransform, DistortionByRelief) {
  Offscreen map(8, 8), target(8, 8, 1, true), before(8, 8, 1, true);
  // The relief rises by 30 a column and is level down the rows, so it slopes sideways only.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) map.Set(x, y, static_cast<uint32_t>(x * 30));
  FillDistinct(target);
  FillDistinct(before);
  // With all strengths at zero the target stays equal to before, and so it can serve as the start
  // of the next call.
  DistortOffscreen(map.port, target.port, 0, 0, 0, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(target.At(x, y), before.At(x, y));
  // A slope rising to the right pulls pixels from the right, and shading lightens them.
  DistortOffscreen(map.port, target.port, 0, 0, 0.2f, 0, 0);
  EXPECT_EQ(target.At(3, 3), before.At(4, 3));  // gradient 144.8 x 90 / 2040 x 0.2 = 1.28 columns
  EXPECT_EQ(target.At(3, 3) >> 24, 0xFFu);
  EXPECT_EQ(target.At(0, 0), before.At(0, 0));  // the map's border is never used
  Offscreen shaded(8, 8, 1, true);
  shaded.Fill(0xFF000000);
  // At 0.01 the shift is about 0.06 columns, and moving pixels of a uniform black port would show
  // nothing anyway. Blue above 0 can therefore come only from the shading strength of 10.
  DistortOffscreen(map.port, shaded.port, 0, 0, 0.01f, 10, 0);
  EXPECT_GT(shaded.At(3, 3) & 0xFF, 0u);
}

}  // namespace
