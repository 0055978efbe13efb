#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

TEST(Pen, SettersStateAndOrigin) {
  drawingtest::CurrentOffscreen port(20, 20);
  EXPECT_EQ(PenSize(3, 5), port.get());
  EXPECT_EQ(port->pnSize.v, 5);
  EXPECT_EQ(port->pnSize.h, 3);
  EXPECT_EQ(port->penSizeF[0], 3.0f);
  EXPECT_EQ(port->penSizeF[1], 5.0f);
  HidePen();
  HidePen();
  ShowPen();
  EXPECT_EQ(port->pnVis, -1);
  Rect r{0, 0, 10, 10};
  PaintRect(&r);  // a hidden pen draws nothing
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 0);
  ShowPen();

  DrawingState saved;
  SaveDrawingState(&saved);
  PenSize(7, 7);
  PenMode(kModePatXor);
  ForeColor(kRedColor);
  MoveTo(4, 5);
  RestoreDrawingState(&saved);
  EXPECT_EQ(port->pnSize.h, 3);
  EXPECT_EQ(port->pnMode, kModePatCopy);
  EXPECT_EQ(port->fgColor, kBlackColor);
  EXPECT_EQ(port->foreColor.red, 0);

  Move(2, 3);
  Point pen;
  GetPen(&pen);
  float f[2];
  GetPenF(f);
  EXPECT_EQ(f[0], pen.h);
  EXPECT_EQ(f[1], pen.v);

  Rect clip{0, 0, 5, 5};
  ClipRect(&clip);
  ValidateDrawClip();
  ClipRect(&clip);  // the clip already is that rectangle
  EXPECT_FALSE(IsDrawClipDirty());
  SetOrigin(port->portRect.left, port->portRect.top);  // no move, still marks the clip
  EXPECT_TRUE(IsDrawClipDirty());
  SetOrigin(10, 10);
  EXPECT_EQ((*port->clipRgn)->rgnBBox.left, 10);
  Rect at{10, 10, 12, 12};
  PenSize(1, 1);
  PaintRect(&at);  // local (10, 10) is the store's first pixel
  EXPECT_EQ(drawingtest::Pixel32(port.get(), 0, 0), 0xFF000000u);
  EXPECT_EQ(drawingtest::Pixel32(port.get(), 1, 1), 0xFF000000u);
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 4);
}

}  // namespace
