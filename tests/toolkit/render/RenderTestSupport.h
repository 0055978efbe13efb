// 32-bit offscreens for the render tests: made, filled and read by device pixel.
#pragma once

#include <cstring>

#include "../drawing/DrawingTestSupport.h"

namespace rendertest {

struct Offscreen {
  Offscreen(int16_t w, int16_t h, int16_t scale = 1, bool alpha = false) {
    drawingtest::StartGraphics();
    port = NewOffscreenPort(w, h, 32, scale);
    if (alpha) port->alphaPlane = kAlphaInPixels;
  }
  explicit Offscreen(PortRecord* made) : port(made) {}
  ~Offscreen() { DisposePort(port); }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;
  void Fill(uint32_t word) {
    for (int y = 0; y < port->deviceHeight; ++y)
      for (int x = 0; x < port->deviceWidth; ++x) Set(x, y, word);
  }
  void Set(int x, int y, uint32_t word) { std::memcpy(port->drawBase + y * port->rowBytes + x * 4, &word, 4); }
  uint32_t At(int x, int y) const { return drawingtest::Pixel32(port, x, y); }
  PortRecord* port;
};

}  // namespace rendertest
