#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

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

// A stored 'ppat': header, 50-byte pixel map, rows, colour table of one entry (big-endian).
std::vector<uint8_t> StoredPattern(int16_t type, int16_t w, int16_t h, int16_t pixelSize, int16_t rowBytes,
                                   const std::vector<uint8_t>& rows) {
  std::vector<uint8_t> b;
  auto u16 = [&](int v) { b.push_back(uint8_t(v >> 8)); b.push_back(uint8_t(v)); };
  auto u32 = [&](uint32_t v) { u16(int(v >> 16)); u16(int(v & 0xFFFF)); };
  const uint32_t mapAt = 28, dataAt = mapAt + 50, tableAt = dataAt + static_cast<uint32_t>(rows.size());
  u16(type); u32(mapAt); u32(dataAt); u32(0); u16(0); u32(0); u32(0); u32(0);
  u32(0); u16(0x8000 | rowBytes); u16(0); u16(0); u16(h); u16(w);   // base, row bytes, bounds
  u16(0); u16(0); u32(0); u32(72 << 16); u32(72 << 16);              // version, pack, resolutions
  u16(16); u16(pixelSize); u16(3); u16(8); u32(0); u32(tableAt); u32(0);
  b.insert(b.end(), rows.begin(), rows.end());
  u32(0); u16(0); u16(0); u16(0); u16(0xFFFF); u16(0); u16(0);       // one entry: red
  return b;
}

TEST(PixelPatterns, LoadedFromResources) {
  testsupport::TempFolder dir;
  const std::string path = dir.path + "/ppat.rsr";
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  ASSERT_GT(OpenResFile(path.c_str()), 0);
  auto add = [](int16_t id, const std::vector<uint8_t>& bytes) {
    Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
    std::memcpy(*h, bytes.data(), bytes.size());
    AddResource(h, FourCC("ppat"), id, "");
  };
  // 2 x 1 pixels of 32 bits (blue, green, red, x in memory): green, then blue.
  add(128, StoredPattern(1, 2, 1, 32, 8, {0, 0xFF, 0, 0, 0xFF, 0, 0, 0}));
  add(129, StoredPattern(1, 4, 4, 32, 8, std::vector<uint8_t>(8 * 4)));  // rows shorter than the width
  add(130, StoredPattern(1, 2, 2, 32, 8, std::vector<uint8_t>(8)));      // fewer rows than the height
  add(131, std::vector<uint8_t>(20));                                    // no room for the pixel map
  PixPatHandle pp = GetPixPat(128);
  ASSERT_NE(pp, nullptr);
  EXPECT_EQ((*pp)->patType, 1);
  EXPECT_EQ(IxelGetHandleSize((*pp)->patData), 8);
  for (int16_t bad : {129, 130, 131}) EXPECT_EQ(GetPixPat(bad), nullptr) << bad;
  {
    CurrentOffscreen port(6, 2);
    const Rect r{0, 0, 2, 6};
    FillRectPixPat(&r, pp);
    EXPECT_EQ(Rgb(port.get(), 0, 0), 0x00FF00u);
    EXPECT_EQ(Rgb(port.get(), 1, 1), 0x0000FFu);
    EXPECT_EQ(Rgb(port.get(), 4, 1), 0x00FF00u);
  }
  DisposePixPat(pp);
  while (TopResFile() != -1) CloseResFile(TopResFile());
}

// An indexed pattern is turned into a 32-bit tile first; that conversion must not be clipped
// by the filled port's clip, which here leaves out the tile's own place at the port's origin.
TEST(PixelPatterns, IndexedPatternsFillThroughAClipAwayFromTheOrigin) {
  testsupport::TempFolder dir;
  const std::string path = dir.path + "/ppat.rsr";
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  ASSERT_GT(OpenResFile(path.c_str()), 0);
  const std::vector<uint8_t> bytes = StoredPattern(1, 8, 8, 8, 8, std::vector<uint8_t>(64));  // index 0: red
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  std::memcpy(*h, bytes.data(), bytes.size());
  AddResource(h, FourCC("ppat"), 128, "");
  PixPatHandle pp = GetPixPat(128);
  ASSERT_NE(pp, nullptr);
  {
    CurrentOffscreen port(40, 40);
    const Rect clip{20, 20, 40, 40}, r{20, 20, 36, 36};
    ClipRect(&clip);
    PenPixPat(pp);
    PenMode(kModePatCopy);
    PaintRect(&r);
    for (const Point at : {Point{20, 20}, Point{27, 31}, Point{35, 35}})
      EXPECT_EQ(Rgb(port.get(), at.h, at.v), 0xFF0000u) << at.h << "," << at.v;
    EXPECT_EQ(Pixel32(port.get(), 37, 37), 0u);  // outside the rectangle
  }
  DisposePixPat(pp);
  while (TopResFile() != -1) CloseResFile(TopResFile());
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

TEST(PictureOffscreens, FramesBeyondTheImageBoundsAreRefused) {
  CurrentOffscreen port(8, 8);
  const struct {
    Rect frame;  // top, left, bottom, right
    bool made;
  } cases[] = {
      {{0, 0, 1, 8192}, true},          // the widest side
      {{-100, -8000, -99, 192}, true},  // away from the origin, 8192 wide
      {{0, 0, 1, 8193}, false},         // one pixel wider
      {{0, 0, 4097, 4096}, false},      // sides allowed, too many pixels
      {{-30000, -30000, 30000, 30000}, false},
  };
  for (const auto& c : cases) {
    PicHandle pic = StartPicture(&c.frame);
    EndPictureRecording();
    PortRecord* off = PictureToOffscreen(pic);
    EXPECT_EQ(off != nullptr, c.made) << c.frame.right - c.frame.left;
    if (off) {
      EXPECT_EQ(off->portRect.right - off->portRect.left, c.frame.right - c.frame.left);
    }
    DisposePort(off);
    KillPicture(pic);
  }
}

TEST(PixelPatterns, ImageFileDataBecomesAnOffscreenByItsSignature) {
  drawingtest::StartGraphics();
  // 4 x 2 pixels: red, then half-transparent blue in the second row.
  std::vector<uint8_t> rgba(4 * 2 * 4, 0);
  for (int i = 0; i < 8; ++i) {
    rgba[i * 4 + (i < 4 ? 0 : 2)] = 255;
    rgba[i * 4 + 3] = i < 4 ? 255 : 128;
  }
  const struct {
    const char* format;
    bool alpha;  // the format keeps the alpha
  } cases[] = {{"png", true}, {"bmp", false}, {"jpg", false}};
  for (const auto& c : cases) {
    size_t length = 0;
    uint8_t* file = EncodeImageFile(rgba.data(), 4, 2, c.format, 100, &length);
    ASSERT_NE(file, nullptr) << c.format;
    Handle data = IxelNewHandle(static_cast<int32_t>(length), FourCC("data"));
    std::memcpy(*data, file, length);
    free(file);
    PortRecord* off = PictureToOffscreen(reinterpret_cast<PicHandle>(data));
    IxelDisposeHandle(data);
    ASSERT_NE(off, nullptr) << c.format;
    EXPECT_EQ(off->portRect.right - off->portRect.left, 4) << c.format;
    EXPECT_EQ(off->portRect.bottom - off->portRect.top, 2) << c.format;
    const uint32_t red = Pixel32(off, 1, 0);
    EXPECT_GT((red >> 16) & 0xFF, 200u) << c.format;
    EXPECT_LT(red & 0xFF, 60u) << c.format;
    if (c.alpha) {
      EXPECT_EQ(Pixel32(off, 1, 1) >> 24, 128u) << c.format;
    }
    DisposePort(off);
  }
}

}  // namespace
