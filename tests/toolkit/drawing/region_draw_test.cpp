/*
 * Exercises what joins regions to drawing: scrolling with an update region, recording shapes into
 * a region, painting and framing regions, and storing those calls in a picture. Shapes drawn
 * between OpenRgn and CloseRgn go into the region instead of the port, so a test can record a
 * shape and then paint the same one on the same port to compare them. Picture contents are checked
 * by browsing the finished picture and collecting its opcodes. RgnOwner frees regions at scope
 * end, while pictures are released by hand after recording ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;

// Owns one region for a scope, so it is released even when an ASSERT returns from the test early.
// It has no copy protection, and a copy would dispose of the same handle twice.
struct RgnOwner {
  RgnHandle h = NewRgn();
  ~RgnOwner() { DisposeRgn(h); }
};

// `ref` is the vector that Opcodes hands to the browser, which passes it back with every opcode;
// the cast must match that type.
void CollectOpcode(void* ref, int16_t opcode, uint8_t, const PictPlayState*, const PictPlayState*, const uint8_t*,
                   int32_t) {
  static_cast<std::vector<int16_t>*>(ref)->push_back(opcode);
}

std::vector<int16_t> Opcodes(PicHandle pic) {
  std::vector<int16_t> ops;
  // The table starts zeroed and just the opcode entry is set, as the opcode numbers are all these
  // tests look at.
  PictCallbacks cb{};
  cb.opcode = CollectOpcode;
  IxelBrowsePicture(pic, nullptr, &ops, &cb);
  return ops;
}

bool Has(const std::vector<int16_t>& ops, int16_t code) {
  for (int16_t op : ops)
    if (op == code) return true;
  return false;
}

// Row y of the port painted with a colour of its own.
void FillRows(PortRecord* port) {
  for (int y = 0; y < port->deviceHeight; ++y)
    for (int x = 0; x < port->deviceWidth; ++x) {
      auto* p = reinterpret_cast<uint8_t*>(GetPortPixels(port)) + y * port->rowBytes + x * 4;
      // The row number goes into the first byte, which is the low byte of Pixel32. Adding 1 keeps
      // row 0 distinct from a cleared pixel, and the value fits a byte for ports of up to 255
      // rows.
      p[0] = static_cast<uint8_t>(y + 1);
      p[1] = p[2] = 0;
      p[3] = 255;
    }
}

TEST(ScrollRect, DownByTenErasesAndReportsTheTopRows) {
  CurrentOffscreen port(20, 30);
  FillRows(port.get());
  RgnOwner update;
  const Rect r{0, 0, 30, 20};
  ScrollRect(&r, 0, 10, update.h);
  // Source and destination overlap: rows copy bottom-up, so each keeps its original colour.
  for (int y = 10; y < 30; ++y) EXPECT_EQ(Pixel32(port.get(), 5, y) & 0xFF, uint32_t(y - 10 + 1)) << y;
  // The erased colour is not spelled out: the ten uncovered rows must share one colour, and it
  // must differ from the 1 that row 0 held before.
  const uint32_t erased = Pixel32(port.get(), 0, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(Pixel32(port.get(), x, y), erased) << x << "," << y;
  EXPECT_NE(erased & 0xFF, 1u);
  const Rect top{0, 0, 10, 20};
  // What was uncovered is a single rectangle, so the update region has no scan data.
  EXPECT_EQ((*update.h)->rgnSize, 10);
  EXPECT_EQ(std::memcmp(&(*update.h)->rgnBBox, &top, sizeof top), 0);

  // No move: the update region is only emptied.
  const uint32_t before = Pixel32(port.get(), 3, 20);
  ScrollRect(&r, 0, 0, update.h);
  EXPECT_TRUE(RgnIsEmpty(update.h));
  EXPECT_EQ(Pixel32(port.get(), 3, 20), before);
}

TEST(ScrollRect, UpwardAndPartlyClipped) {
  CurrentOffscreen port(20, 30);
  FillRows(port.get());
  Rect clip{0, 0, 30, 10};  // columns 10.. are not visible
  ClipRect(&clip);
  RgnOwner update;
  const Rect r{0, 0, 30, 20};
  // A negative distance moves the rows up. Rows 25 to 29 are uncovered, and the update region
  // holds just their visible columns, 0 to 9.
  ScrollRect(&r, 0, -5, update.h);
  EXPECT_EQ(Pixel32(port.get(), 2, 0) & 0xFF, 6u);    // row 5 moved to row 0
  EXPECT_EQ(Pixel32(port.get(), 15, 0) & 0xFF, 1u);   // outside the clip nothing moves
  const Rect uncovered{25, 0, 30, 10};
  EXPECT_EQ(std::memcmp(&(*update.h)->rgnBBox, &uncovered, sizeof uncovered), 0);
}

TEST(RegionRecording, ShapesTraceTheirOutlines) {
  CurrentOffscreen port(40, 40);
  RgnOwner rgn;
  const Rect square{0, 0, 10, 10};
  OpenRgn();
  FrameRect(&square);
  CloseRgn(rgn.h);
  const Rect expected{0, 0, 10, 10};
  EXPECT_EQ((*rgn.h)->rgnSize, 10);
  EXPECT_EQ(std::memcmp(&(*rgn.h)->rgnBBox, &expected, sizeof expected), 0);
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 0);  // recording hides the pen

  // The same line twice cancels itself.
  OpenRgn();
  // Recording toggles points, so a second pass over the same line removes what the first one added
  // and nothing is left to enclose an area.
  MoveTo(0, 5);
  LineTo(20, 5);
  MoveTo(0, 5);
  LineTo(20, 5);
  CloseRgn(rgn.h);
  EXPECT_TRUE(RgnIsEmpty(rgn.h));

  const Rect box{2, 4, 22, 34};
  OpenRgn();
  FrameOval(&box);
  CloseRgn(rgn.h);
  // This refers straight into the region's record, so it holds as long as the region is not
  // changed or moved; the lines below just read.
  const Rect& b = (*rgn.h)->rgnBBox;
  EXPECT_GT((*rgn.h)->rgnSize, 10);
  EXPECT_TRUE(PtInRgn(Point{12, 19}, rgn.h));
  EXPECT_FALSE(PtInRgn(Point{3, 5}, rgn.h));  // a corner of the box lies outside the oval
  // The bounds allow the oval one pixel of slack on the left, right and bottom of its box, which
  // spans columns 4 to 34 and rows 2 to 22.
  EXPECT_GE(b.left, 3);
  EXPECT_LE(b.right, 35);
  EXPECT_GE(b.top, 2);
  EXPECT_LE(b.bottom, 23);
}

// Each row of the region against the row span the frame paints on a fresh port; the shapes
// stay inside their rectangles, left and right mirrored.
struct FrameCase {
  int kind;  // 0 rect, 1 round rect, 2 oval, 3 the rect's outline drawn as lines
  Rect r;
  // Used as both the width and the height of the corner ovals, and just for kind 1.
  int16_t oval;
};

// Kind 3 is recorded as lines but painted with FrameRect. Recorded lines run along the edges
// between pixels, while painted ones would also fill column c.r.right and row c.r.bottom, which
// lie outside the rectangle.
void DrawFrame(const FrameCase& c, bool recording) {
  if (c.kind == 0 || (c.kind == 3 && !recording)) FrameRect(&c.r);
  else if (c.kind == 1) FrameRoundRect(&c.r, c.oval, c.oval);
  else if (c.kind == 2) FrameOval(&c.r);
  else {
    MoveTo(c.r.left, c.r.top);
    LineTo(c.r.right, c.r.top);
    LineTo(c.r.right, c.r.bottom);
    LineTo(c.r.left, c.r.bottom);
    LineTo(c.r.left, c.r.top);
  }
}

TEST(RegionRecording, ARecordedFrameCoversThePixelsItPaints) {
  const FrameCase cases[] = {
      {0, {0, 0, 10, 10}, 0},  {0, {3, 2, 9, 31}, 0},   {1, {3, 3, 16, 21}, 4},  {1, {3, 3, 16, 21}, 12},
      {1, {3, 3, 33, 28}, 8},  {1, {3, 3, 23, 28}, 16}, {1, {3, 3, 9, 14}, 16},  {2, {2, 4, 22, 34}, 0},
      {2, {5, 5, 18, 18}, 0},  {2, {1, 1, 4, 30}, 0},   {3, {5, 7, 36, 30}, 0},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " oval " << c.oval << " right " << c.r.right);
    CurrentOffscreen port(40, 40);
    RgnOwner rgn;
    // The recording comes first and leaves the port blank, so the pixels read below come from the
    // second DrawFrame alone.
    OpenRgn();
    DrawFrame(c, true);
    CloseRgn(rgn.h);
    DrawFrame(c, false);
    for (int16_t y = 0; y < 40; ++y) {
      // These starting values make an empty row match no x, since x >= 40 and x <= -1 cannot hold.
      // A frame is hollow but its region is filled, so the region is compared with everything from
      // the first to the last painted pixel.
      int lo = 40, hi = -1;
      for (int x = 0; x < 40; ++x)
        if (Pixel32(port.get(), x, y) != 0) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
      for (int16_t x = 0; x < 40; ++x) {
        const bool in = PtInRgn(Point{y, x}, rgn.h), painted = x >= lo && x <= hi;
        ASSERT_EQ(in, painted) << x << "," << y;
        ASSERT_TRUE(!in || PtInRect(Point{y, x}, &c.r)) << x << "," << y;
        // Reflects x about the middle of the rectangle. With left 2 and right 31, column 2 pairs
        // with 2 + 31 - 1 - 2 = 30, the last column inside. Columns far from the shape may give a
        // negative mirror, which is simply outside the region.
        const int16_t mirror = static_cast<int16_t>(c.r.left + c.r.right - 1 - x);
        ASSERT_EQ(in, PtInRgn(Point{y, mirror}, rgn.h)) << x << "," << y;
      }
    }
  }
}

TEST(RegionRecording, PortRecordingIsSuspendedAndRestored) {
  // The port starts with classicDrawing at 0, so the switch to 1 during the recording and back to
  // 0 after it can be seen.
  CurrentOffscreen port(20, 20, 32, 1, /*classic=*/false);
  const Rect frame{0, 0, 20, 20};
  PicHandle pic = StartPicture(&frame);
  Handle saved = port->picSave;
  RgnOwner rgn;
  OpenRgn();
  EXPECT_EQ(port->classicDrawing, 1);
  // The picture's handle is taken off the port while the region records, so the shapes do not go
  // into the picture too. CloseRgn must put back the same handle, or EndPictureRecording would
  // have nothing to finish.
  EXPECT_EQ(port->picSave != saved, true);
  CloseRgn(rgn.h);
  EXPECT_EQ(port->picSave, saved);
  EXPECT_EQ(port->classicDrawing, 0);
  EndPictureRecording();
  KillPicture(pic);
}

TEST(RegionDrawing, FillsFramesAndRecords) {
  CurrentOffscreen port(30, 30);
  RgnOwner a, b;
  SetRectRgn(a.h, 8, 2, 20, 8);
  SetRectRgn(b.h, 2, 8, 26, 20);
  // SetRectRgn takes left, top, right, bottom: the stem covers columns 8 to 19 and rows 2 to 7,
  // the bar columns 2 to 25 and rows 8 to 19. So (14, 4) is in the stem, (12, 12) in the bar, and
  // (4, 4) is beside the stem, outside.
  UnionRgn(a.h, b.h, a.h);  // a T shape upside down

  FrameRgn(a.h);
  int set = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (Pixel32(port.get(), x, y) != 0) {
        ++set;
        // The frame is drawn on the inner side of the outline, so no painted pixel may fall
        // outside the region.
        EXPECT_TRUE(PtInRgn(Point{int16_t(y), int16_t(x)}, a.h)) << x << "," << y;
      }
  EXPECT_GT(set, 0);
  EXPECT_EQ(Pixel32(port.get(), 12, 12), 0u);  // the inside stays clear

  PaintRgn(a.h);
  EXPECT_NE(Pixel32(port.get(), 12, 12), 0u);
  EXPECT_NE(Pixel32(port.get(), 14, 4), 0u);
  EXPECT_EQ(Pixel32(port.get(), 4, 4), 0u);

  // With the pen hidden nothing draws but the opcode is still recorded.
  const Rect frame{0, 0, 30, 30};
  PicHandle pic = StartPicture(&frame);
  // A negative pnVis means the pen is hidden, which StartPicture does for the length of the
  // recording.
  ASSERT_LT(port->pnVis, 0);
  SetRectRgn(b.h, 20, 0, 30, 5);
  PaintRgn(b.h);
  RgnOwner same;
  GetClip(same.h);
  SetClip(same.h);  // an equal rectangular clip keeps the drawing clip valid but records
  EXPECT_FALSE(IsDrawClipDirty());
  EndPictureRecording();
  EXPECT_EQ(Pixel32(port.get(), 25, 2), 0u);
  std::vector<int16_t> ops = Opcodes(pic);
  EXPECT_TRUE(Has(ops, 0x81));
  EXPECT_GE(std::count(ops.begin(), ops.end(), int16_t(0x01)), 2);
  KillPicture(pic);
}

}  // namespace
