#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/platform/IxelErrorBox.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/KelvoDrawArea.h"

namespace {

struct AreaDeleter {
  void operator()(KelvoDrawArea* a) const { KelvoDisposeDrawArea(a); }
};
using Area = std::unique_ptr<KelvoDrawArea, AreaDeleter>;

Area Make(int16_t w, int16_t h, int32_t scale, int16_t depth, uint8_t fill) {
  return Area(KelvoNewScaledDrawArea(0, w, h, scale, depth, nullptr, nullptr, fill));
}

uint8_t* Pixel(KelvoDrawArea* a, int32_t x, int32_t y) {
  return a->pixels + static_cast<int64_t>(y) * a->rowBytes + static_cast<int64_t>(x) * a->bytesPerPixel;
}

void Set4(KelvoDrawArea* a, int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r, uint8_t alpha) {
  uint8_t* p = Pixel(a, x, y);
  p[0] = b, p[1] = g, p[2] = r, p[3] = alpha;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(KelvoCopyDrawArea, OpacityBetween32BitAreas) {
  Area src = Make(4, 2, 1, 32, 0), dst = Make(4, 2, 1, 32, 0);
  ASSERT_TRUE(src && dst);
  EXPECT_EQ(src->bytesPerPixel, 4);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) {
      Set4(src.get(), x, y, 200, 100, 0, 11);
      Set4(dst.get(), x, y, 100, 0, 50, 77);
    }
  struct { int32_t opacity; uint8_t expect[4]; } cases[] = {
      {500, {150, 50, 25, 77}},   // colour averaged, destination alpha kept
      {1000, {100, 0, 50, 77}},   // destination kept
      {0, {200, 100, 0, 11}},     // rows copied whole, alpha too
  };
  for (auto& c : cases) {
    Area d = Make(4, 2, 1, 32, 0);
    std::memcpy(d->pixels, dst->pixels, 4 * 2 * 4);
    KelvoCopyDrawArea(src.get(), 0, 0, 4, 2, d.get(), 0, 0, c.opacity);
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(0, std::memcmp(Pixel(d.get(), x, 1), c.expect, 4)) << c.opacity << " x " << x;
  }
}

TEST(KelvoCopyDrawArea, ClippingOfNegativeAndOutsideRectangles) {
  struct { int32_t sl, st, w, h, dl, dt; int copied; } cases[] = {
      {-2, 0, 4, 1, 0, 0, 2},   // source left of the area: shifted right, shrunk
      {0, 0, 4, 1, -3, 0, 1},   // destination left of the area
      {0, 0, 10, 1, 2, 0, 2},   // wider than the destination
      {8, 0, 4, 1, 0, 0, 0},    // wholly outside the source
      {0, 5, 4, 1, 0, 0, 0},
  };
  for (auto& c : cases) {
    Area src = Make(4, 4, 1, 32, 0xAA), dst = Make(4, 4, 1, 32, 0);
    KelvoCopyDrawArea(src.get(), c.sl, c.st, c.w, c.h, dst.get(), c.dl, c.dt, 0);
    int copied = 0;
    for (int x = 0; x < 4; ++x) copied += Pixel(dst.get(), x, c.dt < 0 ? 0 : c.dt)[0] == 0xAA;
    EXPECT_EQ(copied, c.copied) << c.sl << "," << c.dl << "," << c.w;
  }
  // The shifted source starts at 0 and lands at the shifted destination.
  Area src = Make(4, 1, 1, 32, 0), dst = Make(4, 1, 1, 32, 0);
  Set4(src.get(), 0, 0, 9, 9, 9, 9);
  KelvoCopyDrawArea(src.get(), -1, 0, 3, 1, dst.get(), 0, 0, 0);
  EXPECT_EQ(Pixel(dst.get(), 1, 0)[0], 9);
}

TEST(KelvoCopyDrawArea, PaletteAreaOntoColourArea) {
  Area src(KelvoNewScaledDrawArea(0, 3, 1, 1, 8, nullptr, nullptr));
  Area dst = Make(3, 1, 1, 32, 0x55);
  ASSERT_TRUE(src && dst);
  ASSERT_EQ(src->paletteCount, 256);
  const uint8_t* entries = src->palette;
  src->pixels[0] = 5, src->pixels[1] = 200, src->pixels[2] = 255;
  KelvoCopyDrawArea(src.get(), 0, 0, 3, 1, dst.get(), 0, 0, 500);  // opacity ignored
  for (int x = 0; x < 3; ++x) {
    const uint8_t* e = entries + src->pixels[x] * 3;
    uint8_t* p = Pixel(dst.get(), x, 0);
    EXPECT_EQ(p[0], e[2]) << x;  // blue first
    EXPECT_EQ(p[1], e[1]);
    EXPECT_EQ(p[2], e[0]);
    EXPECT_EQ(p[3], 0x55);  // fourth byte untouched
  }
  // The grey selectors: 255 white at 0, 254 black at 0.
  Area ink(KelvoNewScaledDrawArea(255, 1, 1, 1, 8, nullptr, nullptr));
  Area grey(KelvoNewScaledDrawArea(254, 1, 1, 1, 8, nullptr, nullptr));
  EXPECT_EQ(ink->palette[0], 255);
  EXPECT_EQ(ink->palette[255 * 3], 0);
  EXPECT_EQ(grey->palette[0], 0);
}

TEST(KelvoCopyDrawArea, ColourOntoPaletteIsReportedOncePerRow) {
  Area src = Make(4, 3, 1, 32, 0xAA);
  Area dst(KelvoNewScaledDrawArea(0, 4, 3, 1, 8, nullptr, nullptr));
  ClearErrorBoxCapture();
  testing::internal::CaptureStdout();
  KelvoCopyDrawArea(src.get(), 0, 0, 4, 3, dst.get(), 0, 0, 0);
  std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Count(said, "IxelErreur:[KelvoCopyDrawArea 24->8 non traite]"), 3) << said;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(dst->pixels[i], 0);
  ClearErrorBoxCapture();
}

TEST(KelvoCopyDrawArea, Rescaling) {
  // Scale 1 onto scale 2 doubles every pixel in both directions.
  Area small = Make(2, 2, 1, 32, 0), big = Make(2, 2, 2, 32, 0);
  Set4(small.get(), 1, 0, 1, 2, 3, 4);
  Set4(small.get(), 0, 1, 5, 6, 7, 8);
  KelvoCopyDrawArea(small.get(), 0, 0, 2, 2, big.get(), 0, 0, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(0, std::memcmp(Pixel(big.get(), x, y), Pixel(small.get(), x / 2, y / 2), 4)) << x << "," << y;
  // Scale 2 onto scale 1 takes every second pixel of every second row.
  Area back = Make(2, 2, 1, 32, 0);
  Set4(big.get(), 2, 2, 9, 9, 9, 9);
  Set4(big.get(), 3, 3, 1, 1, 1, 1);
  KelvoCopyDrawArea(big.get(), 0, 0, 2, 2, back.get(), 0, 0, 0);
  EXPECT_EQ(Pixel(back.get(), 1, 1)[0], 9);
  EXPECT_EQ(Pixel(back.get(), 1, 0)[0], 1);
  // Different depths at different scales copy nothing.
  Area eight(KelvoNewScaledDrawArea(0, 2, 2, 2, 8, nullptr, nullptr));
  testing::internal::CaptureStdout();
  KelvoCopyDrawArea(small.get(), 0, 0, 2, 2, eight.get(), 0, 0, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Scale de profondeur differente non traite"),
            std::string::npos);
  ClearErrorBoxCapture();
}

TEST(DrawAreaSizes, ComputedWideWithAWidthLimit) {
  int32_t rowBytes = 0;
  size_t bytes = 0;
  // 8192 pixels of 4 bytes: a 16-bit row would wrap to 0.
  ASSERT_TRUE(DrawAreaBufferSize(8192, 2, 4, &rowBytes, &bytes));
  EXPECT_EQ(rowBytes, 32768);
  EXPECT_EQ(bytes, 65536u);
  EXPECT_FALSE(DrawAreaBufferSize(40000, 1, 4, &rowBytes, &bytes));
  EXPECT_FALSE(DrawAreaBufferSize(32767, 32767, 4, &rowBytes, &bytes));  // over one block
  EXPECT_FALSE(DrawAreaBufferSize(-1, 1, 4, &rowBytes, &bytes));
  Area wide(KelvoNewScaledDrawArea(0, 8192, 2, 1, 32, nullptr, nullptr));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->rowBytes, 32768);
  std::memset(wide->pixels, 1, static_cast<size_t>(wide->rowBytes) * 2);  // the whole buffer is there
}

TEST(ResizeWindowBackingStore, KeepsContentsAndRefusesSizesWhole) {
  PortRecord* port = NewOffscreenPort(20, 10, 32, 1);
  ASSERT_NE(port, nullptr);
  auto* old = static_cast<KelvoDrawArea*>(port->surface);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(port->surfaceAlias, port->surface);
  Set4(old, 0, 0, 1, 2, 3, 4);
  // Without force the same size changes nothing.
  LockMemoryMutex();
  EXPECT_EQ(ResizeWindowBackingStore(port, 20, 10, 0, 0, false), 0);
  EXPECT_EQ(port->surface, old);
  // A grown store shows the old contents at the offset.
  EXPECT_EQ(ResizeWindowBackingStore(port, 40, 30, 10, 20, true), 0);
  auto* area = static_cast<KelvoDrawArea*>(port->surface);
  ASSERT_NE(area, old);
  EXPECT_EQ(area->width, 40);
  EXPECT_EQ(port->rowBytes, 160);
  EXPECT_EQ(port->deviceWidth, 40);
  EXPECT_EQ(0, std::memcmp(Pixel(area, 10, 20), "\x01\x02\x03\x04", 4));
  // 10000 units at scale 4 pass the device limit: refused, the port as it was.
  port->scale = 4;
  EXPECT_EQ(ResizeWindowBackingStore(port, 10000, 10, 0, 0, true), -108);
  EXPECT_EQ(port->surface, area);
  EXPECT_EQ(port->deviceWidth, 40);
  port->scale = 1;
  // 8192 pixels of 4 bytes: the row bytes are not cut to 15 bits.
  EXPECT_EQ(ResizeWindowBackingStore(port, 8192, 2, 0, 0, true), 0);
  EXPECT_EQ(port->rowBytes, 32768);
  UnlockMemoryMutex();
  DisposePort(port);
}

TEST(ResizeWindowBackingStore, PortWithoutStoreNeedsForce) {
  PortRecord port{};
  port.depth = 24;
  port.scale = 1;
  EXPECT_EQ(ResizeWindowBackingStore(&port, 10, 10, 0, 0, false), 0);
  EXPECT_EQ(port.surface, nullptr);
  port.frameInsets[1] = 3;  // left margin
  EXPECT_EQ(ResizeWindowBackingStore(&port, 10, 10, 0, 0, true), 0);
  ASSERT_NE(port.surface, nullptr);
  // A 24-bit port has 4 bytes a pixel; its origin steps 4 bytes a unit of left margin.
  EXPECT_EQ(static_cast<KelvoDrawArea*>(port.surface)->bytesPerPixel, 4);
  EXPECT_EQ(port.drawBase - port.pixelBuffer, 12);
  KelvoDisposePortDrawArea(&port);
  EXPECT_EQ(port.surface, nullptr);
}

}  // namespace
