#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/windows/IxelWindowShadow.h"
#include "toolkit/platform/KelvoDrawArea.h"

namespace {

std::vector<int32_t> HalfWidths(float radius) {
  int32_t w[8];
  int32_t n = BoxBlurHalfWidths(radius, 2, w, 8);
  return std::vector<int32_t>(w, w + n);
}

TEST(BoxBlur, HalfWidthsOfTwoPasses) {
  EXPECT_EQ(HalfWidths(10), (std::vector<int32_t>{7, 3}));
  EXPECT_EQ(HalfWidths(4), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(HalfWidths(2), (std::vector<int32_t>{2}));
  EXPECT_EQ(HalfWidths(1), (std::vector<int32_t>{1}));
  EXPECT_TRUE(HalfWidths(0).empty());
}

TEST(BoxBlur, AveragesAndKeepsSizeAndFlatImages) {
  // A flat image stays flat; a step is smoothed monotonically; the size is unchanged.
  RawImage* image = NewRawImage(40, 1, 1, 200);
  BoxBlurRawImage(image, nullptr, 2, 200, 200, 200, 6);
  ASSERT_EQ(image->width, 40);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(image->pixels[x], 200);
  DisposeRawImage(image);
  image = NewRawImage(40, 40, 1, 255);
  Rect left{0, 0, 40, 20};
  ClearRawImageRect(image, &left);
  std::vector<uint8_t> before(image->pixels, image->pixels + 1600);
  BoxBlurRawImage(image, nullptr, 2, 255, 255, 255, 0);  // radius 0: unchanged
  EXPECT_EQ(0, std::memcmp(before.data(), image->pixels, 1600));
  BoxBlurRawImage(image, nullptr, 2, 255, 255, 255, 4);
  const uint8_t* row = image->pixels + 20 * 40;
  EXPECT_EQ(row[5], 0);
  EXPECT_EQ(row[35], 255);
  // Past the border (which the fill lightens) the step rises steadily.
  for (int x = 6; x < 40; ++x) EXPECT_LE(row[x - 1], row[x]) << x;
  EXPECT_GT(row[20], 0);
  EXPECT_LT(row[19], 255);
  DisposeRawImage(image);
}

TEST(ShadowBounds, GrowTheRefreshRectangle) {
  struct { WindowShadowSettings s; Rect expect; } cases[] = {
      {{4, 4, 6, 0, 0, {0, 0, 0}}, {98, 98, 212, 212}},  // 2 left and top, 12 right and bottom
      {{0, 0, 0, 0, 0, {0, 0, 0}}, {100, 100, 200, 200}},
      {{-10, 0, 2, 0, 0, {0, 0, 0}}, {98, 88, 204, 212}},
  };
  for (auto& c : cases) {
    Rect r{100, 100, 200, 200};
    AddShadowBounds(&c.s, &r);
    EXPECT_EQ(r.left, c.expect.left);
    EXPECT_EQ(r.top, c.expect.top);
    EXPECT_EQ(r.right, c.expect.right);
    EXPECT_EQ(r.bottom, c.expect.bottom);
  }
  WindowShadowSettings none{0, 0, 0, 0, 0, {0, 0, 0}}, off{0, 0, 5, 0, 1000, {0, 0, 0}},
      spread{0, 0, 0, 2, 0, {0, 0, 0}};
  EXPECT_FALSE(HasSoftShadow(&none));
  EXPECT_FALSE(HasSoftShadow(&off));
  EXPECT_TRUE(HasSoftShadow(&spread));
}

// A window of 20 x 20 units with a 32-bit store in a 60 x 60 screen buffer.
struct Scene {
  IxelWindowRecord window{};
  KelvoDrawArea* screen = nullptr;
  KelvoDrawArea* store = nullptr;
  Scene() {
    screen = KelvoNewScaledDrawArea(0, 60, 60, 1, 32, nullptr, nullptr, 200);
    store = KelvoNewScaledDrawArea(0, 20, 20, 1, 32, nullptr, nullptr, 0);
    window.port.scale = 1;
  }
  ~Scene() {
    DisposeWindowShadow(&window);
    KelvoDisposeDrawArea(screen);
    KelvoDisposeDrawArea(store);
  }
  const uint8_t* At(int x, int y) const { return screen->pixels + y * screen->rowBytes + x * 4; }
};

TEST(WindowShadow, OpacityDarkensTowardsTheShadowColour) {
  struct { int16_t opacity, transparency; uint8_t expect; } cases[] = {
      {500, 0, 100},   // half way from 200 towards black
      {800, 0, 40},
      {0, 0, 200},       // opacity 0 leaves the screen as it is
      {500, 1000, 200},  // a wholly transparent window casts none
  };
  for (auto& c : cases) {
    Scene s;
    s.window.shadow = WindowShadowSettings{0, 0, 2, 0, c.opacity, {0, 0, 0}};
    s.window.transparency = c.transparency;
    Rect where{20, 20, 40, 40}, clip{0, 0, 60, 60};
    DrawWindowShadow(s.screen, &s.window, &where, &clip);
    ASSERT_NE(GetWindowShadowRecord(&s.window), nullptr);
    EXPECT_NEAR(s.At(30, 30)[0], c.expect, 1) << c.opacity << "/" << c.transparency;
    EXPECT_EQ(s.At(5, 5)[0], 200);  // far from the window
    EXPECT_EQ(s.At(30, 30)[3], 200);  // fourth byte untouched
  }
}

TEST(WindowShadow, NegativeSpreadShrinksTheShapeByOnePixel) {
  for (int16_t size : {10, 20}) {
    IxelWindowRecord window{};
    window.port.scale = 1;
    window.shadow = WindowShadowSettings{0, 0, 1, -1, 0, {0, 0, 0}};
    Rect frame{0, 0, size, size};
    BuildWindowShadow(&window, &frame, window.frameSettings);
    WindowShadowRecord* r = GetWindowShadowRecord(&window);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->shadowImage, nullptr);
    // Cropped by one pixel each side, then padded by the blur: the size is kept, the shape shrunk.
    EXPECT_EQ(r->shadowImage->width, size);
    EXPECT_EQ(r->offsetX, 0);
    DisposeWindowShadow(&window);
  }
}

TEST(WindowBody, RoundedCornersCopyInsideAndKeepTheScreenOutside) {
  Scene s;
  std::memset(s.store->pixels, 50, static_cast<size_t>(s.store->rowBytes) * 20);
  s.window.frameSettings[4] = s.window.frameSettings[5] = s.window.frameSettings[6] =
      s.window.frameSettings[7] = 6;
  Rect where{20, 20, 40, 40}, clip{0, 0, 60, 60};
  DrawWindowBody(&s.window, s.store, s.screen, &where, &clip);
  WindowShadowRecord* r = GetWindowShadowRecord(&s.window);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->cornerMask, nullptr);
  EXPECT_EQ(0, std::memcmp(s.At(30, 30), "\x32\x32\x32\x32", 4));  // inside: exact
  EXPECT_EQ(s.At(20, 20)[0], 200);                                  // the corner: the screen
  EXPECT_EQ(s.At(30, 20)[0], 50);                                    // top edge, mid-way
  // Without corners the body is a plain copy with the window's transparency.
  Scene plain;
  std::memset(plain.store->pixels, 0, static_cast<size_t>(plain.store->rowBytes) * 20);
  plain.window.transparency = 500;
  DrawWindowBody(&plain.window, plain.store, plain.screen, &where, &clip);
  EXPECT_EQ(plain.At(20, 20)[0], 100);
}

TEST(WindowBody, BackdropBlurOfADoubledWindowStaysInsideItsBuffers) {
  KelvoDrawArea* screen = KelvoNewScaledDrawArea(0, 60, 60, 2, 32, nullptr, nullptr, 200);
  KelvoDrawArea* store = KelvoNewScaledDrawArea(0, 20, 20, 2, 32, nullptr, nullptr, 0);
  IxelWindowRecord window{};
  window.port.scale = 2;
  window.transparency = 300;
  window.backdropBlur = 2;
  window.frameSettings[4] = window.frameSettings[5] = window.frameSettings[6] = window.frameSettings[7] = 4;
  Rect where{20, 20, 40, 40}, clip{0, 0, 60, 60};
  DrawWindowBody(&window, store, screen, &where, &clip);
  auto* backdrop = static_cast<KelvoDrawArea*>(window.shapeBuffers[1]);
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->width, 20);  // logical units of 40 device pixels
  EXPECT_EQ(backdrop->bytesPerPixel, 3);
  // The window's black covers the (flat, so unchanged by the blur) 200 at about 700/1000.
  const uint8_t* mid = screen->pixels + 60 * screen->rowBytes + 60 * 4;
  EXPECT_NEAR(mid[0], 60, 2);
  DisposeWindowShadow(&window);
  KelvoDisposeDrawArea(store);
  KelvoDisposeDrawArea(screen);
}

TEST(Composite, OpaqueWindowHidesThoseBehindUnlessTransparent) {
  KelvoDrawArea* screen = KelvoNewScaledDrawArea(0, 50, 50, 1, 32, nullptr, nullptr, 0);
  IxelWindowRecord front{}, back{};
  for (IxelWindowRecord* w : {&front, &back}) {
    w->visible = true;
    w->port.depth = 32;
    w->port.scale = 1;
    ASSERT_EQ(ResizeWindowBackingStore(&w->port, 30, 30, 0, 0, true), 0);
  }
  front.nextWindow = &back;
  std::memset(front.port.pixelBuffer, 100, 30 * 30 * 4);
  std::memset(back.port.pixelBuffer, 250, 30 * 30 * 4);
  back.port.globalOrigin = Point{10, 10};
  Rect clip{12, 12, 20, 20};
  CompositeWindowList(&front, screen, &clip);
  EXPECT_EQ(screen->pixels[15 * screen->rowBytes + 15 * 4], 100);
  front.transparency = 300;  // the window behind shows through
  CompositeWindowList(&front, screen, &clip);
  // Back painted opaque first, then the front kept at 300/1000 over it.
  EXPECT_EQ(screen->pixels[15 * screen->rowBytes + 15 * 4], (250 * 300 + 100 * 700) / 1000);
  KelvoDisposePortDrawArea(&front.port);
  KelvoDisposePortDrawArea(&back.port);
  KelvoDisposeDrawArea(screen);
}

}  // namespace
