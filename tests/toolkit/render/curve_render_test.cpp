/*
 * Follows curve polygons along their different routes: text comments that describe a curve, direct
 * drawing in one plain colour, layered drawing for patterns and xor, and recording into a picture.
 * A START comment carries the points and leaves the curve pending, and STOP ends it and may draw
 * it. That pending state and the draw log outlive a single call, so the tests reset them around
 * their own use.
 */
#include "toolkit/render/IxelCurveRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
using rendertest::FloatPort;
using rendertest::PolygonPoints;

// A handle's data has no terminating zero, so the length must come from the handle's size.
std::string Text(Handle h) { return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))); }

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// After 256 come 0 for PAINT or 1 for FRAME, three arguments as passed, the width with four
// decimals and the point count. Each point is written as its second pair, then its first, then its
// third, and each number is followed by a blank. Negative zero keeps its sign as -0.
TEST(CurveComments, StartCommentTextAndItsReader) {
  CurvePointF p{{0, 0}, {-1.25f, 0.5f}, {1, -0.5f}};
  Handle h = BuildCurveComment(&p, 1, PAINT, 1, 1, 2, 1.0f);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Text(h), "START 256 0 1 1 2 1.0000 1 -1.25 0.5 0 0 1 -0.5 ");
  IxelDisposeHandle(h);
  CurvePointF q{{2, -0.0f}, {1.5f, 3}, {100.125f, 7}};
  h = BuildCurveComment(&q, 1, FRAME, 1, 0, 2, 1.5f);
  EXPECT_EQ(Text(h), "START 256 1 1 0 2 1.5000 1 1.5 3 2 -0 100.125 7 ");
  IxelDisposeHandle(h);

  struct Case {
    const char* text;
    int16_t result;
    // The flag expected after the call; a rejected text must not leave a curve pending.
    uint8_t inCurve;
  } cases[] = {
      {"START 255 0 1 1 2 1.0 1 0 0 0 0 0 0 ", 0, 0},      // above 254 and not 256
      {"START 3 1 2 1.0 2 0 0 0 0 0 0 9 9 9 9 9 9 ", 1, 1},  // the older form: curve code 3
      {"START 256 0 1 1 2 1.0 5 0 0 ", 0, 0},               // more points than the text holds
      {"START 256 0 1 1 2 1.0 1 0 0 0 0 0 0", 0, 0},        // last number not ended by a blank
      {"STRAY", 0, 0},
  };
  for (const Case& c : cases) {
    SetInCurveFlag(0);
    EXPECT_EQ(ReadCurveComment(c.text, static_cast<int32_t>(strlen(c.text)), false, false, nullptr), c.result)
        << c.text;
    EXPECT_EQ(GetInCurveFlag(), c.inCurve) << c.text;
    // Ends the curve an accepted row has left open, so that it can't leak into the next row.
    ReadCurveComment("STOP", 4, false, false, nullptr);
  }
  EXPECT_EQ(CurveCodeToVerb(3), CLOSED_FRAME);
  EXPECT_EQ(ReadCurveComment("STOP", 4, true, false, nullptr), 0);
}

// Changes a point in place; the reader calls it on the coordinates it takes from the comment.
void Twice(float* h, float* v) {
  *h *= 2;
  *v *= 2;
}

TEST(CurveComments, EndCommentDrawsThePendingCurve) {
  FloatPort port(40, 40);
  IxelSetForeColorAlpha(0, 0, 0xFFFF, 255);
  const char* start = "START 256 0 1 1 2 1.0000 3 2 2 2 2 2 2 15 2 15 2 15 2 2 15 2 15 2 15 ";
  // The points are mapped while START is read. STOP below gets no mapping function, yet the
  // doubled triangle is drawn.
  ASSERT_EQ(ReadCurveComment(start, static_cast<int32_t>(strlen(start)), false, true, Twice), 1);
  EXPECT_EQ(GetInCurveFlag(), 1);
  EXPECT_EQ(port.CountSet(), 0);
  ASSERT_EQ(ReadCurveComment("STOP", 4, false, true, nullptr), 1);
  EXPECT_EQ(GetInCurveFlag(), 0);
  // The undoubled triangle ends at h + v = 17, a line that cuts through this pixel, so full blue
  // needs the doubled size.
  EXPECT_EQ(port.At(8, 8), 0xFF0000FFu);   // inside the doubled triangle (4,4) (30,4) (4,30)
  EXPECT_EQ(port.At(28, 28), 0u);
}

TEST(CurvePolygon, PlainColourOfVerbs) {
  FloatPort port(10, 10);
  PlainColour c;
  EXPECT_TRUE(PlainColourForVerb(port.get(), PAINT, &c));
  EXPECT_EQ(c.opacity, 255);
  EXPECT_FALSE(PlainColourForVerb(port.get(), INVERT, &c));
  const uint8_t grey[8] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
  PenPat(grey);
  EXPECT_FALSE(PlainColourForVerb(port.get(), PAINT, &c));  // the layers draw patterns
  // Erasing with the all-zero background pattern at opacity 128: the background colour.
  const uint8_t none[8] = {};
  BackPat(none);
  IxelSetBackColorAlpha(0x1000, 0x2000, 0x3000, 128);
  // The grey pen pattern is still set here: erasing looks at the background pattern instead.
  ASSERT_TRUE(PlainColourForVerb(port.get(), ERASE, &c));
  EXPECT_EQ(c.opacity, 128);
  EXPECT_EQ(c.red, 0x1000);
  EXPECT_EQ(c.blue, 0x3000);
  // Xor rules out a plain colour even for erasing, because the result then depends on the pixels
  // already there.
  PenMode(kModePatXor);
  EXPECT_FALSE(PlainColourForVerb(port.get(), ERASE, &c));
}

TEST(CurvePolygon, LayeredRouteForPatternsAndXor) {
  FloatPort port(40, 40);
  const uint8_t grey[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  PenPat(grey);
  auto square = PolygonPoints({{10, 10}, {30, 10}, {30, 30}, {10, 30}});
  IxelPaintCurvePolygon(square.data(), 4);
  // The pattern shows inside: neighbours differ; outside stays untouched.
  EXPECT_NE(port.At(20, 20), port.At(21, 20));
  EXPECT_EQ(port.At(5, 5), 0u);
  // Xor inverts every covered pixel fully, partial coverage included.
  FloatPort inv(40, 40);
  // The slanted sides cross many pixels only in part, which is where an antialiased edge would
  // leave in-between values.
  auto tri = PolygonPoints({{5, 5}, {35, 7}, {12, 33}});
  PenMode(kModePatXor);
  IxelPaintCurvePolygon(tri.data(), 3);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Alpha is masked off, so the test speaks of colour bytes alone.
      uint32_t px = inv.At(x, y) & 0x00FFFFFF;
      ASSERT_TRUE(px == 0 || px == 0x00FFFFFF) << x << "," << y << " " << std::hex << px;
    }
  // Without this pixel the loop would also pass on a port where nothing was drawn.
  EXPECT_EQ(inv.At(15, 12) & 0x00FFFFFF, 0x00FFFFFFu);
}

TEST(CurvePolygon, WidthZeroTakesTheLargerPenSide) {
  FloatPort port(40, 40);
  IxelPenSizeF(0.5f, 3);
  auto line = PolygonPoints({{5, 20}, {35, 20}});
  // The 0 is the width, which makes the larger pen side, 3, count. Measured from the pixel centres
  // to the line at v = 20, row 19 is 0.5 away, row 21 is 1.5 and row 17 is 2.5.
  DrawCurvePolygon(line.data(), 2, FRAME, 2, 2, 0, 1);
  // Width 3: w = 2, full up to one pixel off the line, half at 1.5 (width 1 leaves row 21 alone).
  EXPECT_EQ(port.At(20, 19) >> 24, 255u);
  EXPECT_EQ(port.At(20, 21) >> 24, 127u);
  EXPECT_EQ(port.At(20, 17) >> 24, 0u);
}

TEST(CurvePolygon, ClassicPictureRecordsCommentsApproximationAndStop) {
  FloatPort port(300, 300);
  port->classicDrawing = 1;
  std::vector<CurvePointF> path;
  for (int i = 0; i < 250; ++i) {
    float a = static_cast<float>(i) * 6.2831853f / 250;
    PointF p{150 + 100 * std::cos(a), 150 + 100 * std::sin(a)};
    // Controls that coincide with their anchor make straight segments, so the path is a polygon of
    // 250 sides.
    path.push_back(CurvePointF{p, p, p});
  }
  Rect frame{0, 0, 300, 300};
  PicHandle pic = OpenPicture(&frame);
  // With the pen hidden the calls still go into the picture but leave the port's pixels alone.
  HidePen();
  DrawCurvePolygon(path.data(), 250, PAINT, 1, 2, 1, 1);
  ShowPen();
  ClosePicture();
  // The picture's opcodes in order: comments by their text, lines as "L".
  std::vector<std::string> ops;
  PictCallbacks cb{};
  cb.opcode = [](void* ref, int16_t op, uint8_t, const PictPlayState*, const PictPlayState*, const uint8_t* d,
                 int32_t n) {
    auto* out = static_cast<std::vector<std::string>*>(ref);
    // The comment data starts with a two-byte kind, low byte first, and a two-byte length, so the
    // text begins at offset 4. The size is tested before those bytes are read. Comments of another
    // kind fall through both later branches and are not listed.
    if (op == 0xA1 && n >= 4 && (d[0] | (d[1] << 8)) == 5479) out->emplace_back(reinterpret_cast<const char*>(d) + 4, n - 4);
    else if (op >= 0x20 && op <= 0x23) out->push_back("L");
    else if (op >= 0x30 && op != 0xFF && op != 0xA1) out->push_back("other");
  };
  ASSERT_EQ(IxelBrowsePicture(pic, nullptr, &ops, &cb), 1);
  size_t starts = 0, lines = 0;
  for (const std::string& o : ops) {
    starts += o.rfind("START ", 0) == 0;
    lines += o == "L";
    EXPECT_NE(o, "other");
  }
  EXPECT_EQ(starts, 3u);  // runs of 100, 100 and 50 points
  ASSERT_FALSE(ops.empty());
  // The number before the points is the length of this run and not of the whole path.
  EXPECT_EQ(ops.front().rfind("START 256 0 1 1 2 1.0000 100 ", 0), 0u) << ops.front().substr(0, 60);
  EXPECT_EQ(ops.back(), "STOP");
  ASSERT_GT(ops.size(), 3u);
  EXPECT_EQ(ops[2].rfind("START 256 0 1 1 2 1.0000 50 ", 0), 0u);
  EXPECT_EQ(ops[3], "L");
  // The lines follow the disc, row by row of the reduced drawing.
  EXPECT_GT(lines, 150u);
  EXPECT_LT(lines, 250u);
  // The pen was hidden: recorded, not drawn.
  EXPECT_EQ(port.CountSet(), 0);
  KillPicture(pic);
}

TEST(CurvePolygon, FloatPictureRecordsOneShapeAndDrawsNothing) {
  FloatPort port(40, 40);
  Rect frame{0, 0, 40, 40};
  // The log is shared between tests, so it is emptied before recording and again at the end.
  IxelDrawLogClear();
  PicHandle pic = OpenPicture(&frame);
  auto square = PolygonPoints({{10, 10}, {30, 10}, {30, 30}, {10, 30}});
  IxelPaintCurvePolygon(square.data(), 4);
  IxelStrokeLineF(0, 0, 1, 1, 20, 20, 2);
  ClosePicture();
  // One record for the polygon and one for the stroked line, found by searching the picture's raw
  // bytes.
  EXPECT_EQ(Count(std::string(*pic, static_cast<size_t>(IxelGetHandleSize(pic))), "SHAPE "), 2u);
  EXPECT_EQ(port.CountSet(), 0);
  KillPicture(pic);
  IxelDrawLogClear();
}

}  // namespace
