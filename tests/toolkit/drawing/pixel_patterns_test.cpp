#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DrawingTestSupport.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;

// A full-colour pattern of w x h 32-bit pixels; pixel (x, y) is 0xRRGGBB = base + y * 16 + x.
PixPatHandle MakePattern(int16_t w, int16_t h, uint32_t base, int16_t type = 1) {
  auto pp = reinterpret_cast<PixPatHandle>(IxelNewHandleClear(sizeof(PixPat), FourCC("test")));
  (*pp)->patType = type;
  Handle map = IxelNewHandleClear(sizeof(PixMap), FourCC("test"));
  auto* pm = reinterpret_cast<PixMap*>(*map);
  pm->rowBytes = w * 4;
  pm->flags = 1;
  pm->bounds = Rect{0, 0, h, w};
  pm->pixelSize = 32;
  pm->cmpCount = 3;
  pm->cmpSize = 8;
  (*pp)->patMap = map;
  Handle data = IxelNewHandleClear(w * h * 4 > 0 ? w * h * 4 : 4, FourCC("test"));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = base + static_cast<uint32_t>(y * 16 + x);
      auto* p = reinterpret_cast<uint8_t*>(*data) + (y * w + x) * 4;
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
    }
  (*pp)->patData = data;
  return pp;
}

uint32_t Rgb(const PortRecord* port, int x, int y) { return Pixel32(port, x, y) & 0xFFFFFF; }

TEST(PixelPatterns, TilesAnchorAtMultiplesAlsoBelowZero) {
  CurrentOffscreen port(20, 20);
  SetOrigin(-10, -10);  // local -10..9 on both axes
  PixPatHandle pp = MakePattern(4, 4, 0x102000);
  const Rect r{-7, -7, 5, 3};
  FillRectPixPat(&r, pp);
  // Local (x, y) is pixel (x + 10, y + 10); the tile pixel is (x mod 4, y mod 4).
  for (int y = -7; y < 5; ++y)
    for (int x = -7; x < 3; ++x) {
      const uint32_t want = 0x102000 + static_cast<uint32_t>(((y % 4 + 4) % 4) * 16 + (x % 4 + 4) % 4);
      ASSERT_EQ(Rgb(port.get(), x + 10, y + 10), want) << x << "," << y;
    }
  EXPECT_EQ(Pixel32(port.get(), 2, 2), 0u);    // outside the rectangle
  EXPECT_EQ(Pixel32(port.get(), 13, 10), 0u);  // right of it
  DisposePixPat(pp);
}

TEST(PixelPatterns, PatternsThatCannotTileDrawNothing) {
  CurrentOffscreen port(10, 10);
  const Rect r{0, 0, 10, 10};
  struct Case {
    int16_t w, h, type;
  } cases[] = {{0, 4, 1}, {4, 0, 1}, {0, 0, 1}, {2, 2, 0}, {2, 2, 2}};
  for (const Case& c : cases) {
    PixPatHandle pp = MakePattern(c.w, c.h, 0x00FF00, c.type);
    FillRectPixPat(&r, pp);
    EXPECT_EQ(drawingtest::CountSet32(port.get()), 0) << c.w << "x" << c.h << " type " << c.type;
    DisposePixPat(pp);
  }
  EXPECT_EQ(GetPixPat(32000), nullptr);
}

TEST(PixelPatterns, PortsHoldCopiesThroughPaintEraseAndSavedState) {
  CurrentOffscreen port(8, 8);
  PixPatHandle pen = MakePattern(2, 2, 0xAA0000), back = MakePattern(2, 2, 0x00BB00);
  PenPixPat(pen);
  BackPixPat(back);
  DisposePixPat(pen);  // the port keeps its own copies
  DisposePixPat(back);
  const Rect top{0, 0, 4, 8}, bottom{4, 0, 8, 8};
  PaintRect(&top);
  EraseRect(&bottom);
  EXPECT_EQ(Rgb(port.get(), 1, 1), 0xAA0011u);
  EXPECT_EQ(Rgb(port.get(), 0, 4), 0x00BB00u);

  DrawingState state;
  SaveDrawingState(&state);
  const uint8_t black[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  PenPat(black);  // a plain pattern clears the pixel pattern
  EXPECT_EQ(port->penPixPat, nullptr);
  RestoreDrawingState(&state);
  ASSERT_NE(port->penPixPat, nullptr);
  EXPECT_EQ(state.penPixPat, nullptr);
  PenMode(kModePatCopy | 2);  // with bit value 2 (here patXor) the plain pattern draws
  PaintRect(&bottom);
  EXPECT_EQ(Rgb(port.get(), 0, 4), 0xFF44FFu);
}

TEST(PictureOffscreens, PicturesAndTheirFilesBecomeOffscreens) {
  CurrentOffscreen port(40, 40);
  const Rect frame{10, 10, 30, 40}, inner{12, 12, 20, 20}, empty{5, 5, 5, 9};
  PicHandle pic = StartPicture(&frame);
  PaintRect(&inner);
  EndPictureRecording();
  PicHandle none = StartPicture(&empty);
  EndPictureRecording();
  EXPECT_EQ(PictureToOffscreen(none), nullptr);
  KillPicture(none);

  auto check = [](PortRecord* off) {
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->portRect.right - off->portRect.left, 30);
    EXPECT_EQ(off->portRect.bottom - off->portRect.top, 20);
    EXPECT_EQ(Pixel32(off, 5, 5) >> 24, 255u);  // painted: opaque black
    EXPECT_EQ(Pixel32(off, 5, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel32(off, 20, 15), 0u);  // untouched: transparent
    DisposePort(off);
  };
  check(PictureToOffscreen(pic));

  // The file WritePictureFile writes has a 512-byte header in front of the picture.
  testsupport::TempFolder dir;
  const std::string withHeader = dir.path + "/a.pict", bare = dir.path + "/b.pict";
  FILE* f = std::fopen(withHeader.c_str(), "wb");
  ASSERT_TRUE(WritePictureFile(f, pic, 0));
  std::fclose(f);
  check(PictureFileToOffscreen(withHeader.c_str()));
  f = std::fopen(bare.c_str(), "wb");
  std::fwrite(*pic, 1, static_cast<size_t>(IxelGetHandleSize(pic)), f);
  std::fclose(f);
  check(PictureFileToOffscreen(bare.c_str()));
  EXPECT_EQ(PictureFileToOffscreen((dir.path + "/missing.pict").c_str()), nullptr);
  KillPicture(pic);
}

}  // namespace
