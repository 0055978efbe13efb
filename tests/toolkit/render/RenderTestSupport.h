// Pixel buffers and ports for the renderer tests: buffers, float ports made current, and
// 32-bit offscreens made, filled and read by device pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../drawing/DrawingTestSupport.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/render/IxelPathFill.h"

namespace rendertest {

// A zeroed 32-bit buffer of width x height units at a scale.
struct Buffer {
  Buffer(int width, int height, int scale = 1)
      : bytes(static_cast<size_t>(width * scale) * height * scale * 4, 0) {
    buffer = PathPixelBuffer{width, height, 4, width * scale * 4, bytes.data(), scale};
  }
  uint8_t Alpha(int x, int y) const { return bytes[(static_cast<size_t>(y) * buffer.rowBytes) + x * 4 + 3]; }
  uint8_t Red(int x, int y) const { return bytes[(static_cast<size_t>(y) * buffer.rowBytes) + x * 4 + 2]; }
  std::vector<uint8_t> bytes;
  PathPixelBuffer buffer;
};

// A path whose controls lie on its anchors.
inline std::vector<CurvePointF> PolygonPoints(std::initializer_list<PointF> corners) {
  std::vector<CurvePointF> path;
  for (const PointF& p : corners) path.push_back(CurvePointF{p, p, p});
  return path;
}

// Red at full coverage.
inline bool Fill(Buffer& b, const std::vector<CurvePointF>& path, int16_t kind = kPathFill, float width = 1,
                 int16_t cap = kCapButt) {
  return RenderPathPixels(&b.buffer, 0, 0, path.data(), static_cast<int16_t>(path.size()), 0xFFFF,
                          static_cast<float>(b.buffer.scale), width, 0, 0, kind, cap);
}

// A float offscreen current for its lifetime.
class FloatPort : public drawingtest::CurrentOffscreen {
 public:
  FloatPort(int16_t width, int16_t height, int16_t depth = 32)
      : CurrentOffscreen(width, height, depth, 1, false) {}
  // Device pixel as 0xAARRGGBB.
  uint32_t At(int x, int y) const { return drawingtest::Pixel32(get(), x, y); }
  int CountSet() const { return drawingtest::CountSet32(get()); }
};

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
