/*
 * Copies pixels between small offscreens and reads the result straight from their memory. A Source
 * holds the pixels to copy and is not made current, while a CurrentOffscreen is usually the
 * destination and supplies the colours, clip and picture state that the copy obeys. Scaled images,
 * update rectangles and the scaling switch are kept outside the ports, so tests that depend on
 * them clear or restore them. Most cases go through Copy, and those with another destination or
 * depth call CopyBits directly.
 */
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/CopyBitsInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelCopyBuffer.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPortStore.h"

namespace {
using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;

// A 32-bit offscreen that is not made current.
struct Source {
  // Graphics are started here too, because a Source is often built before the first
  // CurrentOffscreen of its test.
  Source(int16_t w, int16_t h, int16_t scale = 1) {
    drawingtest::StartGraphics();
    port = NewOffscreenPort(w, h, 32, scale);
  }
  // The port belongs to this object. Pass a Source by reference, as Copy does, since a duplicate
  // would dispose of the same port twice.
  ~Source() { DisposePort(port); }
  // Coordinates are device pixels and are not checked against the port. The word is 0xAARRGGBB,
  // stored as blue, green, red, alpha on a little-endian machine, the order Pixel32 reads.
  void Set(int x, int y, uint32_t word) { std::memcpy(port->drawBase + y * port->rowBytes + x * 4, &word, 4); }
  void Fill(uint32_t word) {
    for (int y = 0; y < port->deviceHeight; ++y)
      for (int x = 0; x < port->deviceWidth; ++x) Set(x, y, word);
  }
  BitMap* map() const { return GetPortBitMapForCopyBits(port); }
  PortRecord* port;
};

// Writes memory directly, so neither the port's colours nor its clip take part and the alpha byte
// is set as given.
void FillPort(PortRecord* port, uint32_t word) {
  for (int y = 0; y < port->deviceHeight; ++y)
    for (int x = 0; x < port->deviceWidth; ++x) std::memcpy(port->drawBase + y * port->rowBytes + x * 4, &word, 4);
}

// Rectangles are in the order top, left, bottom, right: {0, 0, 3, 4} is 4 wide and 3 high.
void Copy(const Source& s, PortRecord* dst, Rect from, Rect to, int16_t mode = 0, RgnHandle maskRgn = nullptr) {
  CopyBits(s.map(), GetPortBitMapForCopyBits(dst), &from, &to, mode, maskRgn);
}

// Drops the alpha byte for the tests that only care about colour.
uint32_t Rgb(uint32_t word) { return word & 0xFFFFFF; }

TEST(CopyBits, OneToOneCopiesWithOpaqueAlpha) {
  Source s(4, 3);
  // The source alphas run from 0x00 to 0x30, none opaque, yet each copied pixel must come out with
  // 0xFF. Blue varies with x and green with y, so a shifted or transposed copy shows.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) s.Set(x, y, 0x10000000u * x | (y * 40) << 8 | (x * 50));
  CurrentOffscreen d(4, 3);
  // Emptied first, so that the one rectangle counted below comes from this copy.
  ClearUpdateRects();
  Copy(s, d.get(), Rect{0, 0, 3, 4}, Rect{0, 0, 3, 4});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel32(d.get(), x, y), 0xFF000000u | Rgb(Pixel32(s.port, x, y)));
  EXPECT_EQ(GetInvalRectCount(), 1);
  EXPECT_EQ(CurrentPort(), d.get());
}

TEST(CopyBits, PortColoursAndModes) {
  struct Case {
    const char* name;
    int16_t mode;
    RGBColor fore, back, op;
    uint32_t source, destination, want;
  } cases[] = {
      {"red foreground colours black", 0, {0xFFFF, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {}, 0xFF000000, 0xFF123456, 0xFF0000},
      {"white becomes the background", 0, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {}, 0xFFFFFFFF, 0xFF123456, 0x00FF00},
      {"other colours stay", 0, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {}, 0xFF102030, 0xFF123456, 0x102030},
      {"blend at opColor 0x8000", 32, {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {0x8000, 0x8000, 0x8000}, 0xFFC8C8C8,
       0xFF646464, 0x969696},  // (200 x 128 + 100 x 127) / 255 = 150
      {"xor mode: black inverts", 2, {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {}, 0xFF000000, 0xFF123456, 0xEDCBA9},
      {"xor mode: white keeps", 2, {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {}, 0xFFFFFFFF, 0xFF123456, 0x123456},
      {"or mode: white keeps", 1, {0, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF}, {}, 0xFFFFFFFF, 0xFF123456, 0x123456},
      {"mode 100 ignores the colours", 100, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {}, 0xFF000000, 0xFF123456, 0x000000},
      {"mode 64 acts as 0", 64, {0xFFFF, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {}, 0xFF000000, 0xFF123456, 0xFF0000},
  };
  for (const auto& c : cases) {
    Source s(2, 2);
    s.Fill(c.source);
    CurrentOffscreen d(2, 2);
    FillPort(d.get(), c.destination);
    // The fields are set directly, leaving the port's colour indices alone: the copy into a 32-bit
    // port has to work from the RGB values.
    d->foreColor = c.fore;
    d->backColor = c.back;
    d->opColor = c.op;
    Copy(s, d.get(), Rect{0, 0, 2, 2}, Rect{0, 0, 2, 2}, c.mode);
    EXPECT_EQ(Rgb(Pixel32(d.get(), 1, 1)), c.want) << c.name;
  }
}

// The background is left at the new port's own colour, which the white source pixels match; they
// are skipped and the rest are copied.
TEST(CopyBits, TransparentModeKeysOnTheBackground) {
  Source s(3, 1);
  s.Set(0, 0, 0xFFFFFFFF);
  s.Set(1, 0, 0xFF000080);
  s.Set(2, 0, 0xFFFFFFFF);
  CurrentOffscreen d(3, 1);
  FillPort(d.get(), 0xFF123456);
  Copy(s, d.get(), Rect{0, 0, 1, 3}, Rect{0, 0, 1, 3}, kCopyModeTransparent);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 0, 0)), 0x123456u);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 1, 0)), 0x000080u);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 2, 0)), 0x123456u);
}

TEST(CopyBits, GreyMaskBlendsAndModeSixteenTakesItsAlpha) {
  Source s(2, 2), m(2, 2);
  s.Fill(0xFFFFFFFF);
  m.Fill(0xFF808080);
  CurrentOffscreen d(2, 2);
  FillPort(d.get(), 0xFF000000);
  Rect r{0, 0, 2, 2};
  CopyMask(s.map(), m.map(), GetPortBitMapForCopyBits(d.get()), &r, &r, &r);
  // White over black through grey 0x80 gives 0x80, so the mask's level is the weight of the
  // source; an inverted mask would give 0x7F.
  EXPECT_EQ(Pixel32(d.get(), 1, 1), 0xFF808080u);
  // Cleared to zero so that the alpha read next can only have been written by the copy.
  FillPort(d.get(), 0x00000000);
  CopyDeepMask(s.map(), m.map(), GetPortBitMapForCopyBits(d.get()), &r, &r, &r, kCopyModeAlphaFromMask, nullptr);
  EXPECT_EQ(Pixel32(d.get(), 0, 0) >> 24, 0x80u);
  FillPort(d.get(), 0x00000000);
  // The same mode without a mask leaves full alpha.
  Copy(s, d.get(), r, r, kCopyModeAlphaFromMask);
  EXPECT_EQ(Pixel32(d.get(), 0, 0) >> 24, 255u);
}

TEST(CopyBits, AlphaChannelOfTheSourceMasks) {
  Source s(2, 1);
  // Source alpha counts only once the port declares it; in the one-to-one test above, low alphas
  // are copied as opaque.
  s.port->alphaPlane = kAlphaInPixels;
  s.Set(0, 0, 0xFFFF0000);
  s.Set(1, 0, 0x000000FF);  // transparent: the destination stays
  CurrentOffscreen d(2, 1);
  FillPort(d.get(), 0xFF00FF00);
  Copy(s, d.get(), Rect{0, 0, 1, 2}, Rect{0, 0, 1, 2});
  EXPECT_EQ(Rgb(Pixel32(d.get(), 0, 0)), 0xFF0000u);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 1, 0)), 0x00FF00u);
  // Source column 1 goes to column 0. Taking the mask from column 0 instead would let the
  // transparent blue replace the red already there.
  Copy(s, d.get(), Rect{0, 1, 1, 2}, Rect{0, 0, 1, 1});  // a sub-rectangle takes its own mask
  EXPECT_EQ(Rgb(Pixel32(d.get(), 0, 0)), 0xFF0000u);
  s.Set(1, 0, 0xFF0000FF);  // all opaque: a plain copy
  Copy(s, d.get(), Rect{0, 1, 1, 2}, Rect{0, 0, 1, 1});
  EXPECT_EQ(Rgb(Pixel32(d.get(), 0, 0)), 0x0000FFu);
}

TEST(CopyBits, MaskRegionClipsOnlyTheCopy) {
  Source s(4, 4);
  s.Fill(0xFF0000FF);
  CurrentOffscreen d(4, 4);
  FillPort(d.get(), 0xFFFFFFFF);
  RgnHandle half = NewRgn();
  // SetRectRgn takes left, top, right, bottom, so the region keeps columns 0 and 1.
  SetRectRgn(half, 0, 0, 2, 4);
  Copy(s, d.get(), Rect{0, 0, 4, 4}, Rect{0, 0, 4, 4}, 0, half);
  DisposeRgn(half);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 1, 3)), 0x0000FFu);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 2, 3)), 0xFFFFFFu);
  Rect all{0, 0, 4, 4};
  // Painting the whole port afterwards reaches column 3, which shows that the mask region did not
  // stay in the port's clip.
  PaintRect(&all);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 3, 3)), 0u);
}

TEST(CopyBits, NonRectangularClipWalksItsBands) {
  Source s(6, 6);
  s.Fill(0xFF0000FF);
  CurrentOffscreen d(6, 6);
  FillPort(d.get(), 0xFFFFFFFF);
  RgnHandle a = NewRgn(), b = NewRgn();
  SetRectRgn(a, 0, 0, 2, 2);
  SetRectRgn(b, 3, 3, 6, 5);
  // The two rectangles touch only rows 0 to 1 and 3 to 4, with row 2 empty between them. Copying
  // the region's bounding box would also fill the gaps beside and between them.
  UnionRgn(a, b, a);
  Copy(s, d.get(), Rect{0, 0, 6, 6}, Rect{0, 0, 6, 6}, 0, a);
  DisposeRgn(a);
  DisposeRgn(b);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      bool in = (x < 2 && y < 2) || (x >= 3 && y >= 3 && y < 5);
      EXPECT_EQ(Rgb(Pixel32(d.get(), x, y)), in ? 0x0000FFu : 0xFFFFFFu) << x << "," << y;
    }
}

TEST(CopyBits, WideDestinationIsCut) {
  Source s(12000, 1);
  s.Fill(0xFF0000FF);
  CurrentOffscreen d(12000, 1);
  FillPort(d.get(), 0xFFFFFFFF);
  // Both ports are wide enough for the whole row, so the limit of 10900 columns comes from the
  // copy itself.
  Copy(s, d.get(), Rect{0, 0, 1, 12000}, Rect{0, 0, 1, 12000});
  EXPECT_EQ(Rgb(Pixel32(d.get(), 10899, 0)), 0x0000FFu);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 10900, 0)), 0xFFFFFFu);
}

TEST(CopyBits, NearestPixelScalingSamplesTruncatedSteps) {
  Source s(10, 1);
  // Each pixel's blue encodes its column, 5, 15, 25 and so on, so the result tells which column
  // was sampled.
  for (int x = 0; x < 10; ++x) s.Set(x, 0, 0xFF000000u | (x * 10 + 5));
  CurrentOffscreen d(4, 1);
  // Turned off to get nearest-pixel sampling, then back on, because the switch is not part of the
  // port and would carry over into later tests.
  SetCopySwitchB(false);
  Copy(s, d.get(), Rect{0, 0, 1, 10}, Rect{0, 0, 1, 4});
  SetCopySwitchB(true);
  // The step is 10 / 4 = 2.5, giving 0, 2.5, 5 and 7.5, each truncated.
  const int columns[4] = {0, 2, 5, 7};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(Pixel32(d.get(), j, 0) & 0xFF, uint32_t(columns[j] * 10 + 5)) << j;
}

TEST(CopyBits, ScaledImageIsCachedByContent) {
  Source s(8, 8);
  s.Fill(0xFF336699);
  CurrentOffscreen d(4, 4);
  // The cache outlives each test, so it is emptied before entries are counted.
  PurgeCopyBitsCache();
  // 8 to 3: a reduction whose weights cost more than the key.
  Copy(s, d.get(), Rect{0, 0, 8, 8}, Rect{0, 0, 3, 3});
  BlockCache* cache = GetCopyBitsCache();
  ASSERT_NE(cache, nullptr);
  int32_t entries = cache->entryCount;
  EXPECT_EQ(entries, 1);
  // Wiped so that the colour checked below must have been drawn again from the cached image.
  FillPort(d.get(), 0);
  Copy(s, d.get(), Rect{0, 0, 8, 8}, Rect{0, 0, 3, 3});  // a hit: nothing added
  EXPECT_EQ(cache->entryCount, entries);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 2, 2)), 0x336699u);
  // Pixel (7, 7) lies under destination pixel (2, 2), which covers source columns and rows from
  // 5.33 to 8. The key depends on the pixels, so the old entry no longer matches.
  s.Set(7, 7, 0xFF000000);
  Copy(s, d.get(), Rect{0, 0, 8, 8}, Rect{0, 0, 3, 3});  // changed pixel: a miss
  EXPECT_EQ(cache->entryCount, entries + 1);
  EXPECT_NE(Rgb(Pixel32(d.get(), 2, 2)), 0x336699u);
  // An exact halving is cheaper than its key: drawn, not kept.
  Copy(s, d.get(), Rect{0, 0, 8, 8}, Rect{0, 0, 4, 4});
  EXPECT_EQ(cache->entryCount, entries + 1);
  // Pixel (3, 3) averages a block holding the black pixel, while (0, 0) averages four unchanged
  // ones.
  EXPECT_NE(Rgb(Pixel32(d.get(), 3, 3)), 0x336699u);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 0, 0)), 0x336699u);
  int32_t bytes, limit;
  GetCopyBitsCacheLimits(&bytes, &limit);
  EXPECT_EQ(bytes, 20000000);
  EXPECT_EQ(limit, 2000);
  PurgeCopyBitsCache();
  // The cache pointer is still valid after a purge, which removes the entries and not the cache.
  EXPECT_EQ(cache->entryCount, 0);
}

TEST(CopyBits, CopyIntoAnotherPortStaysInItsPixels) {
  // The current port is larger than the destination: its clip does not bound the copy.
  CurrentOffscreen current(40, 40);
  Source s(20, 20), small(4, 4);
  s.Fill(0xFF0000FF);
  FillPort(small.port, 0xFFFFFFFF);
  // One to one, but the target runs from -5 to 15 around a 4 x 4 port, so source pixels 5 to 8 are
  // the ones that land. Without a cut to the destination's own size the copy would write outside
  // its memory.
  Rect from{0, 0, 20, 20}, to{-5, -5, 15, 15};
  CopyBits(s.map(), small.map(), &from, &to, 0, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Rgb(Pixel32(small.port, x, y)), 0x0000FFu);
  EXPECT_EQ(CurrentPort(), current.get());
  // The change is reported in the destination's terms, not cut by the current port's clip.
  Source big(200, 200);
  ClearUpdateRects();
  // This rectangle lies wholly outside the 40 x 40 current port, so cutting it by that port's clip
  // would leave nothing to report.
  Rect far{100, 100, 110, 110};
  CopyBits(s.map(), big.map(), &from, &far, 0, nullptr);
  Rect update{};
  ASSERT_EQ(GetUpdateRects(&update, 1), 1);
  EXPECT_EQ(update.left, 100);
  EXPECT_EQ(update.top, 100);
  // The reported rectangle may be larger than the copy, so only a lower bound is checked.
  EXPECT_GE(update.right, 110);
  EXPECT_EQ(CurrentPort(), current.get());
}

TEST(CopyBits, CopyWithinOnePortReadsTheSourceFirst) {
  CurrentOffscreen d(6, 1);
  for (int x = 0; x < 6; ++x) {
    uint32_t w = 0xFF000000u | (x + 1);
    std::memcpy(d->drawBase + x * 4, &w, 4);
  }
  BitMap* map = GetPortBitMapForCopyBits(d.get());
  // Columns 0 to 3 move to 2 to 5 and overlap. Copying pixel by pixel from the left would read
  // columns already overwritten and give 1, 2, 1, 2 in place of 1, 2, 3, 4.
  Rect from{0, 0, 1, 4}, to{0, 2, 1, 6};
  CopyBits(map, map, &from, &to, 0, nullptr);
  for (int x = 2; x < 6; ++x) EXPECT_EQ(Pixel32(d.get(), x, 0) & 0xFF, uint32_t(x - 1)) << x;
}

TEST(CopyBits, UnsupportedDepthIsReportedOnceAndDrawsNothing) {
  CurrentOffscreen d(8, 8);
  FillPort(d.get(), 0xFF123456);
  std::vector<uint8_t> bytes(8 * 8 * 2, 0);
  PixMap pm{};
  pm.baseAddr = reinterpret_cast<Ptr>(bytes.data());
  pm.rowBytes = 16;
  pm.flags = 1;
  pm.scale = 1;
  pm.bounds = Rect{0, 0, 8, 8};
  pm.pixelSize = 12;
  Rect r{0, 0, 8, 8};
  // The refusal is a message on standard output, captured here to count it: one for the copy, not
  // one for each of its eight rows.
  testing::internal::CaptureStdout();
  CopyBits(&pm, GetPortBitMapForCopyBits(d.get()), &r, &r, 0, nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  size_t n = 0;
  for (size_t at = out.find("Profondeur non geree en CopyBits"); at != std::string::npos;
       at = out.find("Profondeur non geree en CopyBits", at + 1))
    ++n;
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(Pixel32(d.get(), 4, 4), 0xFF123456u);
  // A 1-bit destination is refused too: its rows are narrower than one byte a pixel.
  Source src(8, 8);
  uint8_t bits[8] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
  BitMap oneBit{reinterpret_cast<Ptr>(bits), 1, 0, 1, Rect{0, 0, 8, 8}};
  testing::internal::CaptureStdout();
  CopyBits(src.map(), &oneBit, &r, &r, 0, nullptr);
  out = testing::internal::GetCapturedStdout();
  // The message appears again for this second copy, so it is given once per call, not once per
  // run.
  EXPECT_NE(out.find("Profondeur non geree en CopyBits"), std::string::npos);
  // The last byte of the bitmap must be untouched; rows written at one byte a pixel would run over
  // the one-byte rows.
  EXPECT_EQ(bits[7], 0x55);
}

TEST(CopyBits, EightBitDestinationIsWrittenBack) {
  drawingtest::StartGraphics();
  PortRecord* ink = NewOffscreenPort(4, 4, 8, 1);
  ASSERT_NE(ink, nullptr);
  ink->classicDrawing = 1;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(ink);
  Source s(4, 4);
  s.Fill(0xFF000000);
  Rect r{0, 0, 2, 2}, all{0, 0, 4, 4};
  // Gives the whole port a known background, sampled before the copy as the reference for a pixel
  // outside it.
  EraseRect(&all);
  uint8_t white = drawingtest::Pixel8(ink, 3, 3);
  Copy(s, ink, r, r);
  // The index is turned back into a colour, so the check does not depend on where black sits in
  // the table.
  RGBColor c;
  Index2Color(drawingtest::Pixel8(ink, 1, 1), &c);
  EXPECT_EQ(c.red | c.green | c.blue, 0);
  EXPECT_EQ(drawingtest::Pixel8(ink, 3, 3), white);
  // The former port is made current again before this one is disposed of, so that no disposed port
  // stays current.
  SetPort(saved);
  DisposePort(ink);
}

TEST(CopyBits, OpenPictureRecordsInsteadOfDrawing) {
  Source s(2, 2);
  s.Fill(0xFF0000FF);
  CurrentOffscreen d(2, 2);
  FillPort(d.get(), 0xFFFFFFFF);
  Handle fake = IxelNewHandle(4, FourCC("test"));
  // Any non-null handle marks a picture as open; its four bytes hold no picture data.
  d->picSave = fake;
  Copy(s, d.get(), Rect{0, 0, 2, 2}, Rect{0, 0, 2, 2});
  // Cleared before the handle is disposed of, so the port never keeps a dead handle, also when d
  // is destroyed at the end.
  d->picSave = nullptr;
  IxelDisposeHandle(fake);
  EXPECT_EQ(Rgb(Pixel32(d.get(), 0, 0)), 0xFFFFFFu);
}

}  // namespace
