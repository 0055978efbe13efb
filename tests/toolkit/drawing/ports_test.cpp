/*
 * Creates offscreen ports of several kinds, sizes and scales and checks the record they start
 * with, then how the current port, drawing clip, opacity, frame insets, origin and size change
 * that record. The current port and the drawing clip's dirty state are shared by the tests, so
 * tests that need a known current port set one first or use CurrentOffscreen, and those that
 * allocate ports directly call StartGraphics beforehand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

TEST(Ports, NewOffscreenKindsAndState) {
  drawingtest::StartGraphics();
  // A zeroed record is enough here, as it just stands as the current port; the GetPort check in
  // the loop shows that creating a port does not make it current.
  PortRecord caller{};
  SetPort(&caller);
  struct { int16_t kind, depth, portKind; } cases[] = {
      {0, 8, kPortOrdinary},  {32, 32, kPortOrdinary}, {0x120, 32, kPortOrdinary},
      {200, 8, kPortOrdinary}, {16, 16, kPortOrdinary}, {1, 8, kPortInk}, {2, 8, kPortGrey},
  };
  for (auto& c : cases) {
    PortRecord* p = NewOffscreenPort(30, 20, c.kind, 1);
    ASSERT_NE(p, nullptr) << c.kind;
    EXPECT_EQ(p->depth, c.depth) << c.kind;
    EXPECT_EQ(p->portKind, c.portKind) << c.kind;
    EXPECT_TRUE(EqualRect(&p->portRect, &p->bounds));
    Rect want{0, 0, 20, 30};
    EXPECT_TRUE(EqualRect(&p->portRect, &want));
    // A region of 10 bytes is a size word plus an 8-byte bounding box, with no scan data, so it is
    // a plain rectangle.
    EXPECT_EQ((*p->visRgn)->rgnSize, 10);
    EXPECT_TRUE(EqualRect(&(*p->visRgn)->rgnBBox, &p->portRect));
    Rect plane{-32767, -32767, 32767, 32767};
    EXPECT_TRUE(EqualRect(&(*p->clipRgn)->rgnBBox, &plane));
    EXPECT_EQ(p->pnSize.h, 1);
    EXPECT_EQ(p->pnSize.v, 1);
    EXPECT_EQ(p->pnMode, 8);
    for (uint8_t b : p->pnPat) EXPECT_EQ(b, 0xFF);
    EXPECT_EQ(p->foreColor.red | p->foreColor.green | p->foreColor.blue, 0);
    EXPECT_EQ(p->backColor.red & p->backColor.green & p->backColor.blue, 0xFFFF);
    EXPECT_EQ(p->foreAlpha, 255);
    EXPECT_EQ(p->backAlpha, 255);
    EXPECT_EQ(p->classicDrawing, 0);  // every port starts as a float port
    int32_t bpp = c.depth / 8;
    EXPECT_EQ(p->rowBytes, 30 * bpp);
    GrafPtr now;
    EXPECT_EQ(GetPort(&now), &caller);
    DisposePort(p);
  }
  // Ink and grey ports take black and white from their own tables.
  PortRecord* ink = NewOffscreenPort(4, 4, 1, 1);
  PortRecord* grey = NewOffscreenPort(4, 4, 2, 1);
  EXPECT_EQ(ink->foreIndex, 255);
  EXPECT_EQ(ink->backIndex, 0);
  EXPECT_EQ(grey->foreIndex, 0);
  EXPECT_EQ(grey->backIndex, 255);
  DisposePort(ink);
  DisposePort(grey);
  SetPort(nullptr);
}

TEST(Ports, ScaleStoreAndPixels) {
  drawingtest::StartGraphics();
  PortRecord* p = NewOffscreenPort(150, 10, 32, 2);
  ASSERT_NE(p, nullptr);
  // Scale 2 doubles the device size but not the logical one: 150 x 10 becomes 300 x 20 pixels, and
  // at 4 bytes a pixel a row takes 1200 bytes.
  EXPECT_EQ(p->deviceWidth, 300);
  EXPECT_EQ(p->deviceHeight, 20);
  EXPECT_EQ(p->rowBytes, 1200);
  EXPECT_EQ(GetPortLogicalWidth(p), 150);
  EXPECT_EQ(GetPortLogicalHeight(p), 10);
  Rect bounds;
  int32_t rowBytes;
  int16_t depth;
  Ptr base = GetPortPixels(p, &bounds, &rowBytes, &depth);
  EXPECT_EQ(base, p->drawBase);
  EXPECT_EQ(rowBytes, 1200);
  EXPECT_EQ(depth, 32);
  for (int i = 0; i < 1200 * 20; ++i) ASSERT_EQ(base[i], 0);
  DisposePort(p);
  // Sizes a store cannot hold give no port.
  EXPECT_EQ(NewOffscreenPort(20000, 10, 32, 2), nullptr);
  SetAllocationFailure(1, 2);  // the record, and its retry
  EXPECT_EQ(NewOffscreenPort(10, 10, 32, 1), nullptr);
}

TEST(Ports, CurrentPortAndTheDrawingClip) {
  drawingtest::StartGraphics();
  PortRecord* a = NewOffscreenPort(10, 10, 32, 1);
  PortRecord* b = NewOffscreenPort(10, 10, 32, 1);
  SetPort(a);
  ValidateDrawClip();
  EXPECT_FALSE(IsDrawClipDirty());
  SetPort(a);  // already current: the clip stays valid
  EXPECT_FALSE(IsDrawClipDirty());
  // Having no current port leaves the clip valid. It turns dirty when a different port, b, becomes
  // current.
  SetPort(nullptr);
  EXPECT_FALSE(IsDrawClipDirty());
  SetPort(b);
  EXPECT_TRUE(IsDrawClipDirty());
  // b is current, so closing it also clears the current port. The record itself outlives ClosePort
  // and is freed separately below.
  ClosePort(b);
  GrafPtr now;
  EXPECT_EQ(GetPort(&now), nullptr);
  IxelDisposePtr(reinterpret_cast<Ptr>(b));
  DisposePort(a);
  DisposePort(nullptr);
}

TEST(Ports, OpacityAndFrameMode) {
  // With no current port both opacities read as fully opaque.
  SetPort(nullptr);
  EXPECT_EQ(GetForeAlpha(), 255);
  EXPECT_EQ(GetBackAlpha(), 255);
  drawingtest::CurrentOffscreen port(40, 30);
  SetForeAlpha(128);
  SetBackAlpha(7);
  EXPECT_EQ(GetForeAlpha(), 128);
  EXPECT_EQ(GetPortBackAlpha(port.get()), 7);

  Rect insets{2, 3, 4, 5};  // top, left, bottom, right
  SetPortFrameInsets(port.get(), &insets);
  EXPECT_EQ(port->frameInsets[1], 3);
  // The return value is the mode that was in force before the call. Mode 1 adds the left and right
  // insets to the port, 40 + 3 + 5 = 48, and drawing starts at the very beginning of the pixel
  // buffer.
  EXPECT_EQ(SetPortFrameMode(port.get(), 1), 0);
  EXPECT_EQ(port->portRect.right, 40 + 3 + 5);
  EXPECT_EQ(port->drawBase, port->pixelBuffer);
  Rect after = port->portRect;
  EXPECT_EQ(SetPortFrameMode(port.get(), 1), 1);  // the same mode again changes nothing
  EXPECT_TRUE(EqualRect(&after, &port->portRect));
  EXPECT_EQ(SetPortFrameMode(port.get(), 0), 1);
  EXPECT_EQ(port->portRect.right, 40);
  // Back in mode 0 the drawing base skips the frame: 2 rows for the top inset and 3 pixels of 4
  // bytes for the left one.
  EXPECT_EQ(port->drawBase, port->pixelBuffer + 2 * port->rowBytes + 3 * 4);
}

TEST(Ports, PortSizeKeepsTheCorner) {
  drawingtest::CurrentOffscreen port(40, 30);
  SetOrigin(10, 20);
  // The new size is measured from the moved origin: right is 10 + 60 and bottom is 20 + 50, both
  // 70.
  PortSize(60, 50);
  EXPECT_EQ(port->portRect.left, 10);
  EXPECT_EQ(port->portRect.right, 70);
  EXPECT_EQ(port->portRect.bottom, 70);
  EXPECT_EQ(port->deviceWidth, 60);
  EXPECT_TRUE(EqualRect(&(*port->visRgn)->rgnBBox, &port->portRect));
}

}  // namespace
