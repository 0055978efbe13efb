/*
 * Paints gradients, plain fills and frames into small pixel buffers and checks single pixels
 * against values worked out by hand. Some tests hand their port to the call, while others create a
 * FloatPort and use paint calls that name no port, so those calls depend on the port set up before
 * them. One test records such calls into a picture, plays it back and notes the gradient that
 * reaches the shape callback. The last checks the mixed colour of 8 by 8 patterns without
 * painting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelGradientFill.h"
#include "toolkit/render/IxelStyledFills.h"

namespace {

using rendertest::FloatPort;
using rendertest::Offscreen;

// Pixels are laid out as 0xAARRGGBB and the cast drops the higher bytes: 0xFF112233 gives 0x11
// here and 0x33 from Blue.
uint8_t Red(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 16); }
uint8_t Blue(uint32_t pixel) { return static_cast<uint8_t>(pixel); }

TEST(CornerGradients, EqualCornersHalfOpacityAndOnePixelSides) {
  Offscreen off(10, 10, 1, true);
  off.Fill(0x40000000);  // black, alpha 0x40
  const Rect all{0, 0, 10, 10};
  // Four equal corners must give one flat colour, 10, 20, 30 or 0x0A141E, while the alpha of 0x40
  // already in the buffer stays.
  FourCornerGradientRect(off.port, &all, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 100, false);
  EXPECT_EQ(off.At(0, 0), 0x400A141Eu);
  EXPECT_EQ(off.At(9, 9), 0x400A141Eu);

  off.Fill(0xFF000000);
  FourCornerGradientRect(off.port, &all, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 50, false);
  // Half of 255 over black is 127.5, which is cut to 127 or 0x7F.
  EXPECT_EQ(off.At(4, 7) & 0xFFFFFF, 0x7F7F7Fu);

  // One pixel wide or high: no span to interpolate, so the side takes its first colour.
  off.Fill(0);
  // A Rect lists top, left, bottom, right, so column is x 2 over ten rows and row is y 5 over ten
  // columns.
  const Rect column{0, 2, 10, 3}, row{5, 0, 6, 10};
  // The corners come as top-left black, top-right red, bottom-left blue and bottom-right magenta.
  // Red on the column or blue on the row would mean that the wrong pair was used.
  FourCornerGradientRect(off.port, &column, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 0, 255, 100, false);
  EXPECT_EQ(Red(off.At(2, 0)), 0);
  EXPECT_EQ(Blue(off.At(2, 0)), 0);
  EXPECT_EQ(Blue(off.At(2, 9)), 255);  // top-left to bottom-left down the column
  EXPECT_EQ(Red(off.At(2, 9)), 0);
  FourCornerGradientRect(off.port, &row, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 0, 255, 100, false);
  EXPECT_EQ(Red(off.At(9, 5)), 255);  // top-left to top-right along the row
  EXPECT_EQ(Blue(off.At(9, 5)), 0);
  const Rect dot{3, 3, 4, 4};
  // Nothing is asserted about this one-pixel call: it only has to return, and the next call paints
  // over its pixel.
  AngledGradientRect(off.port, 0, &dot, 255, 0, 0, 30.0f, 0, 0, 255, 100, true);
  AngledGradientRect(off.port, 0, &all, 255, 0, 0, 0.0f, 0, 0, 255, 100, false);
  EXPECT_EQ(off.At(5, 0) & 0xFFFFFF, 0xFF0000u);  // a band of width 0 is a hard edge
  EXPECT_EQ(off.At(5, 9) & 0xFFFFFF, 0x0000FFu);
}

TEST(StyledFills, TwoAndThreeStopGradients) {
  FloatPort port(100, 100);
  const Rect r{0, 0, 100, 100};
  IxelPaintRectGradient2Gray(0, &r, 0.0f, 1.0f);
  EXPECT_LE(Red(port.At(50, 0)), 2);
  // Over 100 rows the grey rises by about 2.5 a row, so the two middle rows lie on either side of
  // 127, within the tolerance of 3.
  EXPECT_NEAR(Red(port.At(50, 49)), 0x7F, 3);
  EXPECT_NEAR(Red(port.At(50, 50)), 0x7F, 3);
  EXPECT_GE(Red(port.At(50, 98)), 245);
  for (int y = 1; y < 100; ++y) EXPECT_GE(Red(port.At(50, y)), Red(port.At(50, y - 1))) << y;

  // Left to right through a middle stop: red, then green, then blue.
  IxelPaintRectGradient3Hex(1, &r, 0xFF0000, 0x00FF00, 0x0000FF);
  EXPECT_GE(Red(port.At(0, 50)), 250);
  EXPECT_GE((port.At(49, 50) >> 8) & 0xFF, 250u);
  EXPECT_GE(Blue(port.At(98, 50)), 240);

  // Outside the shape nothing changes.
  const Rect oval{10, 10, 30, 30};
  // Read before the oval is painted. The corner of its box is about 14 pixels from the centre,
  // outside the radius of 10.
  const uint32_t corner = port.At(10, 10), centre = port.At(20, 20);
  port->foreAlpha = 128;
  // Both stops are white, so the result depends on the opacity alone and not on the place in the
  // gradient.
  IxelPaintOvalGradient2(0, &oval, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(port.At(10, 10), corner);
  EXPECT_NE(port.At(20, 20), centre);
  // With a red of 153 below, (153 * 127 + 255 * 128) / 255 gives 204.
  EXPECT_NEAR(Red(port.At(20, 20)), (Red(centre) * 127 + 255 * 128) / 255, 3);  // white at half opacity
}

// The length comes from the handle, so zero bytes inside the picture do not end the text early.
std::string PictureText(PicHandle pic) {
  return std::string(reinterpret_cast<const char*>(*pic), static_cast<size_t>(IxelGetHandleSize(pic)));
}

struct Gradients {
  std::vector<int> stopCounts;  // -1 for a shape without gradient
};

// Playback hands back the ref given to IxelPlayPicture, here the Gradients that collects one entry
// for each shape.
uint8_t NoteGradient(void* ref, int32_t, int32_t, const void*, const float*, const float*, const uint8_t*, int16_t,
                     float, float, const GradientSpec* gradient) {
  static_cast<Gradients*>(ref)->stopCounts.push_back(gradient ? gradient->stopCount : -1);
  return 1;
}

TEST(StyledFills, FloatPicturesRecordGradientsBeforeTheirShape) {
  FloatPort port(50, 50);
  // The empty rectangle has top and bottom both at 5, so it is 15 wide but has no height.
  const Rect frame{0, 0, 50, 50}, r{5, 5, 20, 20}, empty{5, 5, 5, 20};
  PicHandle pic = StartPicture(&frame);
  ASSERT_NE(pic, nullptr);
  IxelPaintRectRGB(&r, 1, 0, 0);             // opaque plain colour: no gradient
  IxelPaintRectRGB(&empty, 1, 0, 0);         // nothing at all
  IxelPaintRectGradient2(0, &r, 1, 0, 0, 0, 0, 1);
  IxelPaintRectRGB(&r, 0, 1, 0);
  port->pnMode = static_cast<int16_t>(port->pnMode | 32);  // blend: 255 x 32768 / 65535 is 127
  port->opColor.red = 32768;
  IxelPaintOvalRGB(&r, 0, 0, 1);
  EndPictureRecording();
  const std::string text = PictureText(pic);
  size_t first = text.find("GRADIENT");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("GRADIENT", first + 1), std::string::npos) << text;

  Gradients seen;
  PictCallbacks cb{};
  cb.shape = NoteGradient;
  RectF dst{0, 0, 50, 50};
  IxelPlayPicture(pic, &dst, &seen, &cb, 0);
  // Five paint calls leave four shapes, as the empty one is missing. The translucent oval comes
  // back as a gradient of one stop, and the -1 before it shows that the earlier gradient does not
  // carry over to the next plain shape.
  EXPECT_EQ(seen.stopCounts, (std::vector<int>{-1, 2, -1, 1}));
  KillPicture(pic);
}

TEST(StyledFills, FramesStayInsideTheirRectangle) {
  // The port leaves 10 pixels around the rectangle, so a line centred on the edge would show up
  // outside it instead of being clipped.
  FloatPort port(120, 70);
  const Rect r{10, 10, 60, 110};
  IxelFrameOvalRGB(&r, 4, 0, 0, 1);
  Rect t = drawingtest::Touched32(port.get());
  EXPECT_GE(t.left, 10);
  EXPECT_GE(t.top, 10);
  EXPECT_LE(t.right, 110);
  EXPECT_LE(t.bottom, 60);
  EXPECT_EQ(port.At(60, 35), 0u);  // the inside stays clear
}

TEST(PatternColours, FlatColourOfAPattern) {
  const RGBColor black{0, 0, 0}, white{65535, 65535, 65535};
  const uint8_t grey[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  const uint8_t ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t zeros[8] = {};
  RGBColor out;
  // Half of the 64 bits are set, and 65535 / 2 is cut to 32767.
  PatternBlendColour(grey, &black, &white, &out);
  EXPECT_EQ(out.red, 32767);
  EXPECT_EQ(out.blue, 32767);
  // A null pattern gives the first colour, just as one with all bits set does. Clear bits take the
  // second colour.
  PatternBlendColour(nullptr, &black, &white, &out);
  EXPECT_EQ(out.red, 0);
  PatternBlendColour(ones, &black, &white, &out);
  EXPECT_EQ(out.red, 0);
  PatternBlendColour(zeros, &black, &white, &out);
  EXPECT_EQ(out.red, 65535);
}

}  // namespace
