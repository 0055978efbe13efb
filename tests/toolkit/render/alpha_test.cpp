/*
 * Checks the alpha-channel operations on small offscreen ports, comparing whole pixel words
 * written as 0xAARRGGBB. A typical test builds a port, sets raw pixels, runs an operation through
 * the port pointer and reads single pixels back with At, which counts device pixels and not
 * points. A port may start with or without an alpha channel, and several expected values depend on
 * which it is.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "toolkit/render/IxelAlpha.h"

namespace {
using drawingtest::Pixel32;

using rendertest::Offscreen;

// A sum of two bytes whose weights add up to 255 reaches at most 255 x 255 = 65025, which the loop
// covers with room to spare. The percentages show that the fraction is dropped: 50 gives 127.5 and
// so 127, 99 gives 252.45 and so 252.
TEST(Alpha, DivisionBy255IsExactForEveryProductSum) {
  for (uint32_t v = 0; v <= 66298; ++v) ASSERT_EQ(Div255(v), v / 255) << v;
  EXPECT_EQ(PercentToAlpha(1), 2);
  EXPECT_EQ(PercentToAlpha(50), 127);
  EXPECT_EQ(PercentToAlpha(99), 252);
  EXPECT_EQ(PercentToAlpha(100), 255);
}

TEST(Alpha, AlphaFillRectModes) {
  Rect all{0, 0, 2, 2};
  struct Case {
    const char* name;
    // Whether the port is marked as having alpha before the call; after it a channel is expected
    // either way.
    bool channel;
    uint32_t before;
    int16_t percent, mode;
    uint32_t after;
  } cases[] = {
      {"half opacity blends, alpha kept", true, 0x7F646464, 50, 0, 0x7F959595},  // 149 = (200*127+100*128)/255
      {"mode 1 accumulates alpha", true, 0x7F646464, 50, 1, 0xBF959595},          // 191
      {"full opacity replaces colour, keeps alpha", true, 0x40112233, 100, 0, 0x40C8C8C8},
      {"zero opacity changes nothing", true, 0x40112233, 0, 0, 0x40112233},
      {"zero opacity mode 1 changes nothing", true, 0x40112233, 0, 1, 0x40112233},
      {"mode 2 stores colour and opacity", true, 0xFF112233, 50, 2, 0x7FC8C8C8},
      {"mode 2 gives a port a channel", false, 0xFF112233, 50, 2, 0x7FC8C8C8},
      {"mode 3 premultiplies", true, 0x80FF8040, 0, 3, 0x80804020},
      {"other modes act as 0", true, 0x7F646464, 50, 9, 0x7F959595},
  };
  // Mode 1 joins the opacities as 127 + 127 - 127 x 127 / 255 = 254 - 63 = 191. Mode 3 ignores the
  // grey 200 and scales the pixel's own colour by its alpha: 0x80 becomes 128 x 128 / 255 = 64,
  // which is 0x40.
  for (const auto& c : cases) {
    Offscreen o(2, 2);
    if (c.channel) o.port->alphaPlane = kAlphaInPixels;
    o.Fill(c.before);
    AlphaFillRect(o.port, &all, 200, 200, 200, c.percent, c.mode);
    EXPECT_EQ(o.At(1, 1), c.after) << c.name;
    EXPECT_TRUE(HasAlphaChannel(o.port)) << c.name;
  }
  // Opacity 0 does nothing in modes 0 and 1, but mode 2 stores it, so opaque white turns into 0.
  Offscreen clear(2, 2);
  clear.Fill(0xFFFFFFFF);
  AlphaFillRect(clear.port, &all, 0, 0, 0, 0, 2);
  EXPECT_EQ(clear.At(0, 0), 0u);
}

TEST(Alpha, RectanglesAreScaledAndCutAtTheEdges) {
  // At scale 2 the 10 x 10 port holds 20 x 20 device pixels, hence the 400 red ones below.
  Offscreen o(10, 10, 2);
  Rect r{0, 0, 10, 10};
  FillRectColorAlpha(o.port, &r, 255, 0, 0, 100);
  int n = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) n += o.At(x, y) == 0xFFFF0000u;
  EXPECT_EQ(n, 400);
  Offscreen e(4, 4);
  // The fields run top, left, bottom, right. Cut to the port, this leaves rows 0 and 1 at full
  // width, so (3, 1) is filled and (0, 2) is not.
  Rect over{-3, -3, 2, 99};
  FillRectColorAlpha(e.port, &over, 0, 0, 255, 50);
  EXPECT_EQ(e.At(0, 0), 0x7F0000FFu);
  EXPECT_EQ(e.At(3, 1), 0x7F0000FFu);
  EXPECT_EQ(e.At(0, 2), 0xFF000000u);  // the channel came in opaque
}

TEST(Alpha, ChannelOnAndOff) {
  Offscreen o(3, 3);
  FillAlphaChannel(o.port, 50);
  EXPECT_EQ(o.At(2, 2) >> 24, 127u);
  EnableAlphaChannel(o.port);  // already there: unchanged
  EXPECT_EQ(o.At(2, 2) >> 24, 127u);
  DisableAlphaChannel(o.port);
  EXPECT_FALSE(HasAlphaChannel(o.port));
  // A port without a channel counts as opaque, although its alpha was 127 before the channel was
  // disabled.
  EXPECT_TRUE(IsAlphaOpaque(o.port));
  InvertAlphaChannel(o.port);  // opaque, then inverted
  EXPECT_EQ(o.At(0, 0) >> 24, 0u);
  EXPECT_FALSE(IsAlphaOpaque(o.port));
  FillAlphaChannel(o.port, 100);
  EXPECT_TRUE(IsAlphaOpaque(o.port));
  // A single pixel at 254 is enough to lose opacity, and its place shows that the scan reaches the
  // end of a row.
  SetPortPixel(o.port, 2, 1, 1, 2, 3, 254);  // last column
  EXPECT_FALSE(IsAlphaOpaque(o.port));
}

TEST(Alpha, LuminanceBothWays) {
  Offscreen o(2, 1);
  o.Set(0, 0, 0xFF1E1E1E);
  o.Set(1, 0, 0xFF000000);
  // Grey 30 (0x1E) becomes alpha 30 and the colour bytes stay. The way back copies alpha into all
  // three colour bytes and leaves the pixel opaque.
  AlphaFromLuminance(o.port);
  EXPECT_EQ(o.At(0, 0), 0x1E1E1E1Eu);
  EXPECT_EQ(o.At(1, 0), 0x00000000u);
  o.Set(0, 0, 0x4D102030);
  AlphaToLuminance(o.port);
  EXPECT_EQ(o.At(0, 0), 0xFF4D4D4Du);
}

TEST(Alpha, TransparentColourAndHex) {
  Offscreen o(3, 1);
  o.port->alphaPlane = kAlphaInPixels;
  o.Set(0, 0, 0x00FF0000);
  o.Set(1, 0, 0xFFFF0001);
  o.Set(2, 0, 0x00000000);
  // Alpha is rewritten for pixels that don't match too: the black one comes in with 0 and leaves
  // with 255. The match is exact, since 0xFF0001 is one off in blue and stays opaque.
  SetTransparentColor(o.port, "ff0000");
  EXPECT_EQ(o.At(0, 0) >> 24, 0u);
  EXPECT_EQ(o.At(1, 0) >> 24, 255u);
  EXPECT_EQ(o.At(2, 0) >> 24, 255u);
  RGBColor c;
  // Each hex pair lands in the high byte of a 16-bit component with a zero low byte, so 12 gives
  // 0x1200 and not 0x1212.
  HexToRGBColor("12abef", &c);
  EXPECT_EQ(c.red, 0x1200);
  EXPECT_EQ(c.green, 0xAB00);
  EXPECT_EQ(c.blue, 0xEF00);
}

TEST(Alpha, CombineAlphaChannels) {
  // Here t is the target's alpha and s the source's. Mode 1 gives 200 + 200 - 40000 / 255 = 400 -
  // 156 = 244, mode 2 subtracts source from target and stops at 0, mode 3 multiplies: 200 x 128 /
  // 255 = 100.
  struct Case { int16_t mode; uint8_t t, s, want; } cases[] = {
      {0, 10, 200, 200}, {1, 200, 200, 244}, {1, 255, 3, 255}, {2, 100, 150, 0},
      {2, 150, 100, 50}, {3, 200, 128, 100},
  };
  for (const auto& c : cases) {
    Offscreen s(2, 2), t(2, 2);
    FillAlphaChannel(s.port, 0);
    FillAlphaChannel(t.port, 0);
    SetPortPixel(s.port, 0, 0, 0, 0, 0, c.s);
    SetPortPixel(t.port, 0, 0, 0, 0, 0, c.t);
    CombineAlphaChannels(s.port, t.port, c.mode);
    EXPECT_EQ(t.At(0, 0) >> 24, c.want) << c.mode << " " << int(c.t) << " " << int(c.s);
  }
  // A smaller source: mode 0 leaves a transparent border, mode 3 keeps it.
  for (int16_t mode : {0, 3}) {
    // The source is centred, so it covers rows and columns 1 and 2 of the target and (0, 0) lies
    // outside it.
    Offscreen s(2, 2), t(4, 4);
    FillAlphaChannel(s.port, 100);
    FillAlphaChannel(t.port, 50);
    CombineAlphaChannels(s.port, t.port, mode);
    EXPECT_EQ(t.At(0, 0) >> 24, mode == 0 ? 0u : 127u);
    EXPECT_EQ(t.At(1, 1) >> 24, mode == 0 ? 255u : 127u);
  }
}

TEST(Alpha, CopyOffscreenCentered) {
  Offscreen s(10, 10);
  // Each pixel carries its row in the green byte and its column in the blue one, so a copied pixel
  // tells where it came from.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) s.Set(x, y, 0xFF000000u | (y << 8) | x);
  Offscreen small(4, 4);
  // The cut is (10 - 4) / 2 = 3 on each side, so the copy starts at source pixel 3, 3.
  CopyOffscreenCentered(s.port, small.port, 0, 0, 0, 0);
  EXPECT_EQ(small.At(0, 0) & 0xFFFF, 0x0303u);
  EXPECT_EQ(small.At(3, 3) & 0xFFFF, 0x0606u);
  // The border is (16 - 10) / 2 = 3 wide, so the copy covers 3 to 12; the checks sit on both sides
  // of those limits.
  Offscreen big(16, 16);
  big.port->alphaPlane = kAlphaInPixels;
  big.Fill(0x12345678);
  CopyOffscreenCentered(s.port, big.port, 9, 8, 7, 6);  // red, blue, green, alpha
  EXPECT_EQ(big.At(2, 2), 0x06090708u);
  EXPECT_EQ(big.At(3, 3), 0xFF000000u);  // opaque source pixel 0, 0
  EXPECT_EQ(big.At(12, 12), 0xFF000909u);
  EXPECT_EQ(big.At(13, 12), 0x06090708u);
  Offscreen same(10, 10);
  CopyOffscreenCentered(s.port, same.port, 0, 0, 0, 0);
  EXPECT_EQ(same.At(9, 9), s.At(9, 9));
}

TEST(Alpha, PixelAccess) {
  Offscreen o(2, 2, 2);
  EnableAlphaChannel(o.port);
  SetPortPixel(o.port, 3, 3, 10, 20, 30, 40);
  uint8_t r, g, b, a;
  GetPortPixel(o.port, 3, 3, &r, &g, &b, &a);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
  EXPECT_EQ(a, 40);
  // These are the nearest columns outside the four device pixels of a row; reading there sets the
  // outputs to zero.
  for (int16_t h : {-1, 4}) {
    GetPortPixel(o.port, h, 0, &r, &g, &b, &a);
    EXPECT_EQ(r | g | b | a, 0) << h;
  }
  std::vector<uint8_t> bytes(4 * 4 * 4);
  ReadPortBGRA(o.port, bytes.data());
  // Rows are packed without padding, so this is offset 63, the alpha of the last pixel.
  EXPECT_EQ(bytes[(3 * 4 + 3) * 4 + 3], 40);
  bytes[0] = 99;
  WritePortBGRA(o.port, bytes.data());
  EXPECT_EQ(o.At(0, 0) & 0xFF, 99u);
  Ptr base, alpha;
  int16_t step;
  Rect scaled;
  // Null is passed for the outputs that aren't wanted. The scaled rectangle is in device pixels: 2
  // points at scale 2 give 4.
  GetPortPixelsAndAlpha(o.port, nullptr, &base, nullptr, &step, &alpha, nullptr, nullptr, &scaled);
  EXPECT_EQ(alpha, base + 3);
  EXPECT_EQ(step, 4);
  EXPECT_EQ(scaled.right, 4);
}

TEST(Alpha, Measures) {
  Offscreen m(2, 1);
  m.port->alphaPlane = kAlphaInPixels;
  // White at alpha 1 doesn't spoil a mask, and an opaque pixel may hold 1 in its colour bytes but
  // not 2.
  m.Set(0, 0, 0x01FFFFFF);
  m.Set(1, 0, 0xFF010101);
  EXPECT_TRUE(IsBlackMaskImage(m.port));
  m.Set(1, 0, 0xFF010201);
  EXPECT_FALSE(IsBlackMaskImage(m.port));

  Offscreen avg(2, 1);
  avg.port->alphaPlane = kAlphaInPixels;
  avg.Set(0, 0, 0xFFFF0000);
  // The colour average is weighted by alpha, so this transparent green adds nothing to it; alpha
  // itself averages to 255 / 2 = 127.
  avg.Set(1, 0, 0x0000FF00);
  uint8_t r, g, b, a;
  GetPortAverageRGB(avg.port, &r, &g, &b, &a);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(a, 127);

  Offscreen black(3, 3), white(3, 3);
  black.Fill(0xFF000000);
  white.Fill(0xFFFFFFFF);
  EXPECT_FLOAT_EQ(ComparePorts(black.port, black.port), 100.0f);
  EXPECT_FLOAT_EQ(ComparePorts(black.port, white.port), 0.0f);
  EXPECT_FLOAT_EQ(ComparePorts(white.port, black.port), 0.0f);
}

TEST(Alpha, NewPorts) {
  Offscreen like(4, 4, 2);
  EnableAlphaChannel(like.port);
  Rect r{1, 1, 4, 6};
  PortRecord* p = NewOffscreenLikePort(&r, like.port);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->deviceWidth, 10);
  // Both are asked because a port without any channel also counts as opaque.
  EXPECT_TRUE(IsAlphaOpaque(p) && HasAlphaChannel(p));
  DisposePort(p);
  Rect z{0, 0, 3, 5};
  p = NewAlphaOffscreen(&z);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(HasAlphaChannel(p));
  EXPECT_EQ(p->deviceWidth, 5);
  DisposePort(p);
}

}  // namespace
