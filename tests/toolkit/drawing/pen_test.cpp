#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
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

// A port of 1190 x 1684 moved to a far origin and back keeps its size: drawing at its right
// edge still lands (a page printed from a long score moves the origin past 32767).
TEST(Pen, AFarOriginKeepsThePortWhole) {
  drawingtest::CurrentOffscreen port(1190, 1684);
  const Rect whole = port->portRect;
  const struct {
    int16_t h, v;
  } cas[] = {{32000, 0}, {-32000, 0}, {0, 32500}, {32767, -32767}};
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.h) + ", " + std::to_string(c.v));
    SetOrigin(c.h, c.v);
    EXPECT_EQ(port->portRect.right - port->portRect.left, 1190);
    EXPECT_EQ(port->portRect.bottom - port->portRect.top, 1684);
    EXPECT_EQ(port->bounds.right - port->bounds.left, 1190);
    SetOrigin(whole.left, whole.top);
    EXPECT_EQ(port->portRect.left, whole.left);
    EXPECT_EQ(port->portRect.top, whole.top);
    EXPECT_EQ(port->portRect.right, whole.right);
    EXPECT_EQ(port->portRect.bottom, whole.bottom);
    EXPECT_EQ(port->bounds.right, whole.right);
  }
  const Rect coin{100, 1180, 101, 1190};
  PaintRect(&coin);
  EXPECT_EQ(drawingtest::Pixel32(port.get(), 1189, 100), 0xFF000000u);
}

// The log of drawing calls stops growing past its limit but a recorder still receives every
// line; once cleared it takes lines again, and a suspended log takes none.
TEST(DrawLog, AFullLogKeepsNoMoreLinesButTheRecorderGetsThemAll) {
  ResetDrawLog();
  static std::string recu;
  recu.clear();
  const std::string ligne(500, 'x');
  for (size_t i = 0; i <= (1u << 20) / (ligne.size() + 1); ++i) IxelDrawLogAppend("%s", ligne.c_str());
  const size_t plein = std::strlen(IxelDrawLogText());
  ASSERT_GT(plein, 1u << 20);
  EXPECT_FALSE(DrawLogTakesLines());
  IxelDrawLogAppend("after");
  EXPECT_EQ(std::strlen(IxelDrawLogText()), plein);

  drawingtest::CurrentOffscreen port(40, 20);
  SetDrawLogRecorder([](const char* l) { recu += l; });
  EXPECT_TRUE(DrawLogTakesLines());
  MoveTo(2, 12);
  IxelDrawText("Do", 0, 2);
  EXPECT_EQ(recu, "DrawText \"Do\" at 2 12\n");
  EXPECT_EQ(std::strlen(IxelDrawLogText()), plein);
  SetDrawLogRecorder(nullptr);

  IxelDrawLogClear();
  EXPECT_TRUE(DrawLogTakesLines());
  IxelDrawLogAppend("one %d", 1);
  EXPECT_STREQ(IxelDrawLogText(), "one 1\n");
  SuspendDrawLog();
  EXPECT_FALSE(DrawLogTakesLines());
  IxelDrawLogAppend("two");
  ResumeDrawLog();
  EXPECT_STREQ(IxelDrawLogText(), "one 1\n");
  ResetDrawLog();
}

}  // namespace
