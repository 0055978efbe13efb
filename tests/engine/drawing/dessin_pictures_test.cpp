// The pictures the score flashes, drawn from the application's resources.
#include "engine/drawing/DessinPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/ScoreHelpers.h"
#include "support/DrawingPort.h"
#include "support/GoldenImage.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

// The refused insertion's picture: a red ring crossed out on a white disc, what lies outside
// the disc left as it was.
TEST(DessinPictures, TheRefusedInsertionPictureIsARedCrossedRingOnAWhiteDisc) {
  const RessourcesApplication ressources;
  testsupport::CurrentDrawingPort port(32, 32);
  const Rect tout{0, 0, 32, 32};
  FillRectColorAlpha(port.get(), &tout, 0, 0, 255, 255);
  ASSERT_TRUE(DessinePictureEchelle(&tout, 304, 100));
  auto pixel = [&](int16_t x, int16_t y) {
    uint8_t r, g, b, a;
    GetPortPixel(port.get(), x, y, &r, &g, &b, &a);
    return (uint32_t(r) << 16) | (g << 8) | b;
  };
  auto rouge = [&](int16_t x, int16_t y) {
    const uint32_t p = pixel(x, y);
    return (p >> 16) > 0xA0 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
  };
  if (std::getenv("TESSARO_DUMP_PICTURES") != nullptr) {
    testsupport::Image image{32, 32, {}};
    for (int16_t y = 0; y < 32; ++y)
      for (int16_t x = 0; x < 32; ++x) image.pixels.push_back(pixel(x, y));
    testsupport::WritePng(testsupport::BinaryDir() + "/golden-out/picture-304.png", image);
  }
  struct Cas {
    const char* where;
    int16_t x, y;
    bool red;
    uint32_t other;  // the colour expected where not red
  } const cas[] = {
      {"the ring's top", 16, 4, true, 0},     {"the ring's left", 4, 16, true, 0},
      {"the slash's middle", 16, 16, true, 0}, {"the slash near its end", 22, 22, true, 0},
      {"inside, off the slash", 22, 10, false, 0xFFFFFF}, {"the disc's edge", 16, 1, false, 0xFFFFFF},
      {"outside the disc", 0, 0, false, 0x0000FF},  {"the opposite corner", 31, 31, false, 0x0000FF},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(rouge(c.x, c.y), c.red) << std::hex << pixel(c.x, c.y);
    if (!c.red) {
      EXPECT_EQ(pixel(c.x, c.y), c.other);
    }
  }
}

}  // namespace
