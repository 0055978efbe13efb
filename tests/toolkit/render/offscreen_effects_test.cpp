/*
 * Runs alpha and colour effects on small offscreens and compares single pixels with values worked
 * out by hand. A pixel is 32 bits with alpha in the top byte, then red, green and blue. The
 * effects work in place on the port, except the drop shadow, which returns a new one. Divisions
 * drop the fraction, so half of 255 is expected as exactly 127.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "toolkit/render/IxelOffscreenEffects.h"

namespace {
using rendertest::Offscreen;

uint8_t AlphaAt(const Offscreen& o, int x, int y) { return static_cast<uint8_t>(o.At(x, y) >> 24); }

TEST(OffscreenEffects, AlphaBlurWindows) {
  // One row: radius 1 averages each sample with its left neighbour.
  Offscreen row(4, 1, 1, true);
  const uint8_t in[4] = {0, 200, 100, 255};
  for (int x = 0; x < 4; ++x) row.Set(x, 0, static_cast<uint32_t>(in[x]) << 24);
  BlurAlphaHorizontal(row.port, 1, 0, 0);
  const uint8_t want[4] = {0, 100, 150, 177};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(AlphaAt(row, x, 0), want[x]) << x;

  Offscreen opaque(6, 6, 1, true), open(6, 6, 1, true);
  opaque.Fill(0xFF000000);
  open.Fill(0xFF000000);
  // The last argument decides about the edges: 1 keeps a full port at 255 right up to them, 0
  // counts what lies outside as transparent. With radius 2 the window runs from two samples before
  // to one after, so the first pixel has two of its four samples inside and the last one three.
  BlurAlphaChannel(opaque.port, 2, 1);
  BlurAlphaChannel(open.port, 2, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(AlphaAt(opaque, x, y), 255);
  EXPECT_EQ(AlphaAt(open, 0, 0), 63);   // 255 x 2/4 across, then 127 x 2/4 down
  EXPECT_EQ(AlphaAt(open, 5, 5), 143);  // 255 x 3/4, then 191 x 3/4
  EXPECT_EQ(AlphaAt(open, 3, 3), 255);

  // Scale 2 doubles the window.
  Offscreen scaled(2, 1, 2, true);
  scaled.Fill(0xFF000000);
  scaled.Set(0, 0, 0);
  // At column 1 the window covers columns -1 to 2. The sample outside counts as 255 and not as a
  // repeat of column 0, which would give 127.
  BlurAlphaHorizontal(scaled.port, 1, 1, 0);
  EXPECT_EQ(AlphaAt(scaled, 1, 0), 191);  // (255 + 255 + 0 + 255) / 4
}

TEST(OffscreenEffects, InnerBlurNeverRaisesAlpha) {
  Offscreen o(8, 8, 1, true);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) o.Set(x, y, (x >= 2 && x < 6 && y >= 2 && y < 6 ? 0xFFu : 0x40u) << 24 | 0x112233);
  // A clear pixel amid opaque ones: a plain blur would lift it from its neighbours, so it shows
  // whether the old alpha caps the result.
  o.Set(3, 3, 0x00112233);
  std::vector<uint8_t> before;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) before.push_back(AlphaAt(o, x, y));
  InnerBlurAlphaChannel(o.port, 1, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_LE(AlphaAt(o, x, y), before[static_cast<size_t>(y * 8 + x)]) << x << "," << y;
  EXPECT_EQ(AlphaAt(o, 3, 3), 0);
  EXPECT_LT(AlphaAt(o, 2, 2), 255);  // eroded from the edge
  EXPECT_EQ(o.At(0, 0) & 0xFFFFFF, 0x112233u);
}

TEST(OffscreenEffects, ColourBlurRepeatsEdgesAndKeepsAlpha) {
  Offscreen o(4, 1);
  o.Fill(0x10000000);
  o.Set(3, 0, 0x100000C8);
  // The port is one row high, so a vertical average meets the edge at once: with the row repeated
  // 100 stays 100, while an outside of zero would halve it to 50.
  BlurOffscreen(o.port, 1);
  EXPECT_EQ(o.At(0, 0), 0x10000000u);
  EXPECT_EQ(o.At(3, 0), 0x10000064u);  // (0 + 200) / 2
  Offscreen uniform(5, 5);
  uniform.Fill(0x80406080);
  BlurOffscreen(uniform.port, 2);
  EXPECT_EQ(uniform.At(0, 4), 0x80406080u);
}

TEST(OffscreenEffects, OpacityScalesAndFades) {
  // factor is percent x 256 / 100 and the new alpha is before x factor / 256, held to 255: 255 x
  // 128 / 256 gives 127, and 200 x 512 / 256 = 400 becomes 255.
  struct Case {
    float percent;
    uint8_t before, after;
    double factor;
  } cases[] = {{50, 255, 127, 128}, {200, 100, 200, 512}, {200, 200, 255, 512}, {100, 77, 77, 256}, {0, 77, 0, 0}};
  for (const auto& c : cases) {
    Offscreen o(2, 2, 1, true);
    o.Fill(static_cast<uint32_t>(c.before) << 24 | 0x123456);
    EXPECT_NEAR(ScaleAlphaChannel(o.port, c.percent), c.factor, 1e-9) << c.percent;
    EXPECT_EQ(o.At(1, 1), static_cast<uint32_t>(c.after) << 24 | 0x123456) << c.percent;
  }
  Offscreen plain(2, 2);
  plain.Fill(0x00123456);
  // A port without a channel is given one, filled with 255 x percent / 100 although its alpha
  // bytes were 0. The result is then that alpha, 127.5, and not a factor out of 256.
  EXPECT_NEAR(ScaleAlphaChannel(plain.port, 50), 127.5, 1e-9);
  EXPECT_NE(plain.port->alphaPlane, nullptr);
  EXPECT_EQ(AlphaAt(plain, 1, 1), 127);

  Offscreen fade(4, 10, 1, true);
  fade.Fill(0xFF000000);
  // Row y keeps (10 - y) / 10 of its alpha, so row 5 is left with 127 and row 9 with 25.
  ProgressiveFadeAlpha(fade.port, 100, 100, 0, 0);
  EXPECT_EQ(AlphaAt(fade, 0, 0), 255);
  EXPECT_EQ(AlphaAt(fade, 3, 0), 255);
  EXPECT_EQ(AlphaAt(fade, 0, 5), 127);
  EXPECT_EQ(AlphaAt(fade, 2, 9), 25);  // 10% left at the last row
}

TEST(OffscreenEffects, DropShadowSizesAndPlaces) {
  // In these cases a side grows by the size of the offset plus the radius: 10 + 4 + 2 = 16. h0 and
  // v0 are where the port lands in the result: a negative offset puts the shadow first and moves
  // the port to 4 + 2 = 6.
  struct Case {
    int16_t dx, dy, radius, w, h, h0, v0;
  } cases[] = {{4, 4, 2, 16, 16, 0, 0}, {-4, -4, 2, 16, 16, 6, 6}, {3, 0, 0, 13, 10, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " r " << c.radius);
    Offscreen o(10, 10, 1, true);
    o.Fill(0xFF0000FF);
    // Starting from -1 makes an output that is not written fail the comparison with 0 or 6.
    int16_t h = -1, v = -1;
    Offscreen shadow(MakeDropShadow(o.port, c.dx, c.dy, 0, 0, 0, c.radius, 50, &h, &v));
    ASSERT_NE(shadow.port, nullptr);
    EXPECT_EQ(shadow.port->bounds.right, c.w);
    EXPECT_EQ(shadow.port->bounds.bottom, c.h);
    EXPECT_EQ(h, c.h0);
    EXPECT_EQ(v, c.v0);
    EXPECT_EQ(shadow.At(c.h0, c.v0), 0xFF0000FFu);          // the port, opaque, on top
    EXPECT_EQ(shadow.At(c.h0 + 9, c.v0 + 9), 0xFF0000FFu);
  }
  // Without blur the shadow is the port's alpha at the opacity, in the shadow colour.
  Offscreen o(10, 10, 1, true);
  o.Fill(0xFF0000FF);
  Offscreen shadow(MakeDropShadow(o.port, 3, 0, 10, 20, 30, 0, 50));
  // The shadow covers columns 3 to 12 and the port 0 to 9, so column 12 shows the shadow alone.
  EXPECT_EQ(shadow.At(12, 5), 0x7F0A141Eu);
  EXPECT_EQ(AlphaAt(shadow, 12, 5), 127);
}

TEST(OffscreenEffects, InnerShadowTouchesOnlySemiTransparentPixels) {
  Offscreen o(3, 1, 1, true);
  o.Set(0, 0, 0xFF808080);
  o.Set(1, 0, 0x80808080);
  o.Set(2, 0, 0x00808080);
  // Without offset or blur the strength is the pixel's alpha times its complement, which is zero
  // for 255 and for 0, so only the middle pixel can change.
  MakeInnerShadow(o.port, 0, 0, 0, 0, 0, 0, 100);
  EXPECT_EQ(o.At(0, 0), 0xFF808080u);
  EXPECT_EQ(o.At(2, 0), 0x00808080u);
  // N = 100 x 127 x 128 / 25500 = 63; 128 x 192 / 255 = 96.
  EXPECT_EQ(o.At(1, 0), 0x80606060u);
  // Moved right by one, the left edge is uncovered and takes the shadow colour.
  Offscreen edge(2, 1, 1, true);
  edge.Fill(0xFFFFFFFF);
  MakeInnerShadow(edge.port, 1, 0, 0, 0, 255, 0, 100);
  EXPECT_EQ(edge.At(0, 0), 0xFF0000FFu);
  // Column 1 still lies under the moved shape, whose complement is 0, so it stays white.
  EXPECT_EQ(edge.At(1, 0), 0xFFFFFFFFu);
}

}  // namespace
