/*
 * Checks how one offscreen port is laid over another, cut into parts, padded, or painted through a
 * callback. The pixel tests fill source and destination with flat colours and read the destination
 * at the edges of the area that should change. Ports returned by the functions under test are
 * handed to an Offscreen, which then owns them.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelAlphaRender.h"
#include "toolkit/render/IxelComposite.h"

namespace {
using rendertest::Offscreen;

// Modes 5 and 6 choose per colour byte, not per pixel: darken takes 0x10 from the source and 0x30
// from the destination within the same pixel. Overlay of 0x80 on the dark 0x40 gives 2 x 128 x 64
// / 255 = 64, so 0x40 stays.
TEST(Composite, ModesPerPixel) {
  struct Case {
    const char* name;
    int16_t mode;
    // Without a channel the top byte is no alpha: a source's 0x00 is read as opaque, and a
    // destination's 0x12 is left alone.
    bool srcAlpha, dstAlpha;
    uint32_t source, destination, want;
  } cases[] = {
      {"over transparent: colour exact", 0, true, true, 0x80C80000, 0x00000064, 0x80C80000},
      {"over opaque: blended", 0, true, true, 0x80C80000, 0xFF640000, 0xFF960000},  // (200x128+100x127)/255
      {"over, no destination alpha", 0, true, false, 0x80C80000, 0x12640000, 0x12960000},
      {"over, transparent source skipped", 0, true, true, 0x00FFFFFF, 0x40010203, 0x40010203},
      {"over, opaque source", 0, false, true, 0x00FFFFFF, 0x40010203, 0xFFFFFFFF},
      {"copy", 1, true, true, 0x10203040, 0xFFFFFFFF, 0x10203040},
      {"colour only", 2, true, true, 0x10203040, 0x99FFFFFF, 0x99203040},
      {"add", 3, false, false, 0xFF808080, 0xFF909090, 0xFFFFFFFF},
      {"subtract: destination minus source", 4, false, false, 0xFF101010, 0xFF303030, 0xFF202020},
      {"darken", 5, false, false, 0xFF105010, 0xFF303030, 0xFF103010},
      {"lighten", 6, false, false, 0xFF105010, 0xFF303030, 0xFF305030},
      {"multiply", 7, false, false, 0xFF808080, 0xFFFFFFFF, 0xFF808080},
      {"overlay", 8, false, false, 0xFF808080, 0xFF404040, 0xFF404040},
      {"mode 9 does nothing", 9, false, false, 0xFF808080, 0xFF404040, 0xFF404040},
  };
  for (const auto& c : cases) {
    Offscreen s(2, 2, 1, c.srcAlpha), d(2, 2, 1, c.dstAlpha);
    s.Fill(c.source);
    d.Fill(c.destination);
    CompositeOffscreen(s.port, d.port, 0, 0, c.mode);
    EXPECT_EQ(d.At(1, 1), c.want) << c.name;
  }
}

TEST(Composite, OffsetsCutAndMiss) {
  Offscreen s(4, 4);
  s.Fill(0xFF0000FF);
  Offscreen d(4, 4);
  d.Fill(0xFF000000);
  // Moved 2 left and 3 up, the 4 x 4 source still covers columns 0 and 1 of row 0, so its
  // neighbours to the right and below stay black.
  CompositeOffscreen(s.port, d.port, -2, -3, 1);
  EXPECT_EQ(d.At(1, 0), 0xFF0000FFu);
  EXPECT_EQ(d.At(2, 0), 0xFF000000u);
  EXPECT_EQ(d.At(1, 1), 0xFF000000u);
  CompositeOffscreen(s.port, d.port, 5, 0, 1);
  EXPECT_EQ(d.At(3, 3), 0xFF000000u);
}

TEST(Composite, OtherScaleIsResampledFirst) {
  Offscreen s(2, 2, 2);
  s.Fill(0xFF00FF00);
  Offscreen d(4, 4);
  // The source's 4 x 4 device pixels shrink to 2 x 2 at the destination's scale and cover 1 to 2.
  // Copied pixel for pixel they would reach (3, 3).
  CompositeOffscreen(s.port, d.port, 1, 1, 1);
  EXPECT_EQ(d.At(1, 1), 0xFF00FF00u);
  EXPECT_EQ(d.At(2, 2), 0xFF00FF00u);
  EXPECT_EQ(d.At(3, 3), 0u);
  EXPECT_EQ(s.port->deviceWidth, 4);  // the source keeps its pixels
  EXPECT_TRUE(HasAlphaChannel(s.port));
}

TEST(Composite, PartsAndMargins) {
  Offscreen s(4, 4);
  s.Fill(0xFF112233);
  // The part reaches past the source on all sides: it is 7 x 7, with the source at 1 to 4 and
  // transparent pixels around it.
  Rect big{-1, -1, 6, 6};
  Offscreen part(CopyOffscreenPart(s.port, &big));
  ASSERT_NE(part.port, nullptr);
  EXPECT_TRUE(HasAlphaChannel(part.port));
  EXPECT_EQ(part.At(0, 0), 0u);
  EXPECT_EQ(part.At(1, 1), 0xFF112233u);
  EXPECT_EQ(part.At(6, 6), 0u);
  // The new size is 2 + 4 + 4 = 10 wide and 1 + 4 + 3 = 8 high, with the source's corner at (2,
  // 1). Pixel (6, 5) is the first one diagonally past it.
  Rect margins{1, 2, 3, 4};  // top, left, bottom, right
  Offscreen padded(PadOffscreen(s.port, &margins, 255, 0, 0, 50));
  ASSERT_NE(padded.port, nullptr);
  EXPECT_EQ(padded.port->portRect.right, 10);
  EXPECT_EQ(padded.port->portRect.bottom, 8);
  EXPECT_EQ(padded.At(0, 0), 0x7FFF0000u);
  EXPECT_EQ(padded.At(2, 1), 0xFF112233u);
  EXPECT_EQ(padded.At(6, 5), 0x7FFF0000u);
}

// Shows what the port holds before any painting: transparent pixels.
void PaintNothing(PortRecord*, uint8_t, void*) {}

// The colour and rectangle calls take no port, so this relies on the renderer having made its port
// the current one.
void PaintRed(PortRecord* port, uint8_t, void*) {
  port->classicDrawing = 1;
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  Rect r = port->portRect;
  PaintRect(&r);
}

TEST(Composite, RenderToAlphaOffscreen) {
  drawingtest::StartGraphics();
  // Top 5, left 5, bottom 8, right 9: 4 wide and 3 high. The result starts at 0, 0, so its last
  // pixel is (3, 2), or (7, 5) at scale 2.
  Rect r{5, 5, 8, 9};
  Offscreen nothing(RenderToAlphaOffscreen(&r, 1, 0, PaintNothing, nullptr));
  ASSERT_NE(nothing.port, nullptr);
  EXPECT_EQ(nothing.port->portRect.right, 4);
  EXPECT_EQ(nothing.At(3, 2), 0u);
  Offscreen red(RenderToAlphaOffscreen(&r, 1, 0, PaintRed, nullptr));
  EXPECT_EQ(red.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(red.At(3, 2), 0xFFFF0000u);
  Offscreen scaled(RenderToAlphaOffscreen(&r, 2, 0, PaintRed, nullptr));
  EXPECT_EQ(scaled.port->deviceWidth, 8);
  EXPECT_EQ(scaled.At(7, 5), 0xFFFF0000u);
  EXPECT_EQ(RenderToAlphaOffscreen(&r, 1, 0, nullptr, nullptr), nullptr);
}

TEST(Composite, CopyBitsAlphaBlendsIntoTheCurrentPort) {
  drawingtest::CurrentOffscreen current(4, 4);
  EnableAlphaChannel(current.get());
  // Borrows the current port just for Fill and At, so its pointer must be cleared before the scope
  // ends.
  Offscreen d(current.get());
  d.Fill(0xFF646464);
  Offscreen s(2, 2, 1, true);
  s.Fill(0x80C8C8C8);
  Rect from{0, 0, 2, 2}, to{1, 1, 3, 3};
  // Inside the target rectangle each byte becomes (200 x 128 + 100 x 127) / 255 = 150, or 0x96.
  CopyBitsAlpha(s.port, &from, &to, 1);
  EXPECT_EQ(d.At(1, 1), 0xFF969696u);
  EXPECT_EQ(d.At(0, 0), 0xFF646464u);
  // Without the flag the colours are copied, the source's alpha unused.
  CopyBitsAlpha(s.port, &from, &to, 0);
  EXPECT_EQ(d.At(2, 2) & 0xFFFFFF, 0xC8C8C8u);
  // A scale-2 source is relabelled at the destination's scale before any resizing.
  Offscreen twice(1, 1, 2, true);
  twice.Fill(0xFF0000FF);
  // Relabelled, the source counts as 2 x 2 pixels at scale 1, and its 1 x 1 rectangle is stretched
  // over the 2 x 2 area.
  Rect one{0, 0, 1, 1}, area{0, 0, 2, 2};
  d.Fill(0xFF000000);
  CopyBitsAlpha(twice.port, &one, &area, 1);
  EXPECT_EQ(d.At(1, 1), 0xFF0000FFu);
  EXPECT_EQ(d.At(2, 2), 0xFF000000u);
  d.port = nullptr;  // owned by the current-port helper
}

}  // namespace
