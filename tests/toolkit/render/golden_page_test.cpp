// A page of mixed float shapes compared byte for byte with its golden image.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "support/GoldenImage.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/render/IxelCurveRender.h"

namespace {

void DrawPage() {
  RectF page{0, 0, 240, 160};
  IxelPaintRectF(&page);  // black, then a white sheet inset
  IxelSetForeColorAlpha(65535, 65535, 65535, 255);
  RectF sheet{2, 2, 238, 158};
  IxelPaintRectF(&sheet);

  IxelSetForeColorAlpha(0xC000, 0x2000, 0x2000, 255);
  RectF oval{10.5f, 10.25f, 70, 50};
  IxelPaintOvalF(&oval);
  IxelSetForeColorAlpha(0x2000, 0x4000, 0xC000, 255);
  IxelPenSizeF(2.5f, 2.5f);
  RectF round{80, 10, 150, 50};
  IxelFrameRoundRectF(&round, 12, 8);
  IxelPenSizeF(1, 1);
  IxelSetForeColorAlpha(0x1000, 0x9000, 0x3000, 200);
  RectF wedge{160, 8, 230, 60};
  IxelPaintArcF(&wedge, 30, 200);
  IxelSetForeColorAlpha(0, 0, 0, 255);
  IxelFrameArcF(&wedge, 260, 100);

  RectF corner{10, 60, 90, 100};
  IxelSetForeColorAlpha(0x8000, 0x8000, 0x8000, 128);
  IxelPaintCornerRectF(&corner, 20, 4, 0, 12);

  // Lines with the three caps and the classic pen.
  IxelSetForeColorAlpha(0, 0, 0, 255);
  IxelPenSizeF(3, 3);
  for (int32_t cap : {CAP_ROUND, CAP_BUTT, CAP_SQUARE, CAP_QD}) {
    LineCap(cap);
    float y = 62.5f + static_cast<float>(cap) * 9;
    IxelMoveToF(100, y);
    IxelLineToF(150, y + 4);
  }
  LineCap(CAP_QD);
  IxelPenSizeF(1, 1);

  // A star filled even-odd, and a Bezier blob.
  CurvePointF star[5];
  const float sx[5] = {190, 207, 162, 218, 173}, sy[5] = {68, 120, 88, 88, 120};
  for (int i = 0; i < 5; ++i) star[i] = CurvePointF{{sx[i], sy[i]}, {sx[i], sy[i]}, {sx[i], sy[i]}};
  IxelSetForeColorAlpha(0xE000, 0xA000, 0x0000, 255);
  IxelPaintCurvePolygon(star, 5);
  CurvePointF blob[3] = {{{20, 110}, {5, 150}, {40, 100}},
                         {{80, 120}, {70, 100}, {95, 140}},
                         {{45, 150}, {70, 160}, {20, 155}}};
  IxelSetForeColorAlpha(0x6000, 0x0000, 0x8000, 160);
  IxelPaintCurvePolygon(blob, 3);
  IxelSetForeColorAlpha(0, 0, 0, 255);
  IxelFrameCurvePolygon(blob, 3);

  // A patterned fill (the layered route) and an inverted oval.
  const uint8_t grey[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
  RectF patterned{110, 105, 160, 150};
  IxelFillOvalF(&patterned, grey);
  RectF inverted{130, 115, 190, 145};
  IxelInvertOvalF(&inverted);
}

TEST(GoldenPage, MixedShapesOnAFloatPort) {
  rendertest::FloatPort port(240, 160);
  DrawPage();
  testsupport::Image image =
      testsupport::ImageOf32(port->pixelBuffer, port->deviceWidth, port->deviceHeight, port->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("float_shapes_page", image));
  // Drawn again the page is the same, byte for byte.
  rendertest::FloatPort again(240, 160);
  DrawPage();
  testsupport::Image second =
      testsupport::ImageOf32(again->pixelBuffer, again->deviceWidth, again->deviceHeight, again->rowBytes);
  EXPECT_EQ(image.pixels, second.pixels);
}

}  // namespace
