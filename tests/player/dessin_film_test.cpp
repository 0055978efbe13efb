// What is drawn over a movie frame: the cursor's mask and XOR data, the bubble's pointer, fill,
// shadow and bevel shades, the magnifier's enlarged view, and where a pointer base may go.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "player/FilmTutoriel.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class DessinFilm : public ::testing::Test {
 protected:
  PortRecord* port = nullptr;
  GrafPtr avant = nullptr;
  void Ouvre(int16_t w, int16_t h, uint8_t gris) {
    IxelInitGraphics(nullptr, 0);
    port = NewOffscreenPort(w, h, 32, 1);
    GetPort(&avant);
    SetPort(port);
    int32_t rowBytes = 0;
    uint8_t* base = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) std::memset(base + y * rowBytes + 4 * x, gris, 3);
  }
  void TearDown() override {
    if (port != nullptr) {
      SetPort(avant);
      DisposeOffscreenPort(port);
    }
  }
  // Blue, green, red of a pixel.
  std::vector<int> Px(int x, int y) const {
    int32_t rowBytes = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(GetPortPixels(port, nullptr, &rowBytes)) + y * rowBytes + 4 * x;
    return {p[0], p[1], p[2]};
  }
};

Handle Octets(const std::vector<uint8_t>& b) {
  Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
  std::memcpy(*h, b.data(), b.size());
  return h;
}

TEST_F(DessinFilm, TheCursorsMaskBlackensAndItsDataInvertsOrColours) {
  Ouvre(4, 2, 0x60);
  // Monochrome, 3 x 1: mask 0 1 1, data 0 1 0.
  Handle mono = Octets({0, 0b01100000, 0b01000000});
  DrawMovieCursor(port, mono, Rect{0, 0, 1, 3});
  EXPECT_EQ(Px(0, 0), (std::vector<int>{0, 0, 0})) << "mask 0, data 0: black";
  EXPECT_EQ(Px(1, 0), (std::vector<int>{0x9F, 0x9F, 0x9F})) << "mask 1, data 1: inverted";
  EXPECT_EQ(Px(2, 0), (std::vector<int>{0x60, 0x60, 0x60})) << "mask 1, data 0: left";
  // Colour, 1 x 1 at (3, 1): mask 0 then the word 7FFF over black; a rect past the port's edge.
  Handle couleur = Octets({1, 0, 0x7F, 0xFF});
  DrawMovieCursor(port, couleur, Rect{1, 3, 2, 4});
  EXPECT_EQ(Px(3, 1), (std::vector<int>{0xF8, 0xF8, 0xF8}));
  Handle grand = Octets(std::vector<uint8_t>(1 + 2 * 8 * 2, 0));
  DrawMovieCursor(port, grand, Rect{1, 2, 9, 10});
  EXPECT_EQ(Px(2, 1), (std::vector<int>{0, 0, 0}));
  IxelDisposeHandle(mono);
  IxelDisposeHandle(couleur);
  IxelDisposeHandle(grand);
}

TEST(PointeurBulle, APointerOnlyWhenTheTipIsAwayAndOutside) {
  const Rect r{100, 100, 160, 300};
  EXPECT_FALSE(BubbleHasPointer(r, Point{164, 97}, Point{160, 100})) << "3 left and 4 below its base";
  EXPECT_FALSE(BubbleHasPointer(r, Point{130, 200}, Point{160, 200})) << "the tip inside";
  EXPECT_TRUE(BubbleHasPointer(r, Point{60, 100}, Point{100, 100}));
  // A base dragged along the top edge: within 32 of the tip, 19 from the corners.
  Point base{100, 290};
  ConstrainPointerBase(r, &base, Point{40, 150});
  EXPECT_EQ(base.h, 182);
  base = Point{100, 110};
  ConstrainPointerBase(r, &base, Point{40, 100});
  EXPECT_EQ(base.h, 119);
  // A tip below the bubble brings the base to the bottom edge.
  base = Point{100, 200};
  ConstrainPointerBase(r, &base, Point{220, 200});
  EXPECT_EQ(base.v, 160);
}

TEST_F(DessinFilm, ABubbleIsFilledShadedAndPointsAtItsTip) {
  Ouvre(240, 140, 0xFF);
  MovieOverlay o;
  InitOverlay(&o);
  o.rect = Rect{20, 20, 80, 200};
  o.first = Point{120, 60};    // the tip, below
  o.second = Point{80, 100};   // the base on the bottom edge
  DrawBubbleOverlay(Rect{0, 0, 140, 240}, o);
  // The fill in the bubble's colour, the pointer's inside too, the shadow below-right darker
  // than the page.
  EXPECT_EQ(Px(100, 50), (std::vector<int>{0xC7, 0xF9, 0xFF}));
  EXPECT_EQ(Px(90, 90), (std::vector<int>{0xC7, 0xF9, 0xFF})) << "inside the pointer";
  const std::vector<int> ombre = Px(204, 60);
  EXPECT_LT(ombre[0], 0xFF);
  EXPECT_EQ(Px(230, 130), (std::vector<int>{0xFF, 0xFF, 0xFF}));
  // The shade on the bottom edge: two thirds of the bubble's colour.
  EXPECT_EQ(Px(150, 80), (std::vector<int>{0xC7AC * 2 / 3 >> 8, 0xF96D * 2 / 3 >> 8, 0xFFFF * 2 / 3 >> 8}));
}

TEST_F(DessinFilm, TheMagnifierShowsItsPlaceFourTimesLarger) {
  Ouvre(200, 160, 0xFF);
  // A red square at the magnified place.
  int32_t rowBytes = 0;
  uint8_t* base = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 20; ++x) {
      uint8_t* p = base + y * rowBytes + 4 * x;
      p[0] = 0, p[1] = 0, p[2] = 0xFF;
    }
  MovieOverlay o;
  InitOverlay(&o);
  o.kind = 3;
  o.rect = Rect{10, 10, 30, 20};
  o.first = Point{50, 100};
  DrawMagnifierOverlay(o);
  EXPECT_EQ(Px(120, 90), (std::vector<int>{0, 0, 0xFF})) << "the enlarged view's centre";
}

}  // namespace
