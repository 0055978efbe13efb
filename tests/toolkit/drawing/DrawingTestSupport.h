// Offscreens for the drawing tests: graphics started once, a port made current for
// the scope of a test, pixels read back, PNG files made from pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/images/IxelImageCodec.h"

namespace drawingtest {

inline void StartGraphics() { IxelInitGraphics(nullptr, 0); }

// An offscreen current for its lifetime, drawn by the integer rasterizer unless float.
class CurrentOffscreen {
 public:
  CurrentOffscreen(int16_t width, int16_t height, int16_t kind = 32, int16_t scale = 1,
                   bool classic = true) {
    StartGraphics();
    GetPort(&saved_);
    port_ = NewOffscreenPort(width, height, kind, scale);
    if (port_) {
      port_->classicDrawing = classic ? 1 : 0;
      SetPort(port_);
    }
  }
  ~CurrentOffscreen() {
    SetPort(saved_);
    DisposePort(port_);
  }
  PortRecord* get() const { return port_; }
  PortRecord* operator->() const { return port_; }

 private:
  GrafPtr saved_ = nullptr;
  PortRecord* port_ = nullptr;
};

// Device pixel (x, y) of a 32-bit port as 0xAARRGGBB.
inline uint32_t Pixel32(const PortRecord* port, int x, int y) {
  const auto* p = reinterpret_cast<const uint8_t*>(GetPortPixels(port)) + y * port->rowBytes + x * 4;
  return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Blue, green, red and alpha of device pixel (x, y) of a 32-bit port.
inline std::vector<int> PixelBytes32(const PortRecord* port, int x, int y) {
  const auto* p = reinterpret_cast<const uint8_t*>(GetPortPixels(port)) + y * port->rowBytes + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The bytes of a PNG file of width x height pixels given as red, green, blue, alpha.
inline std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int32_t width, int32_t height) {
  size_t length = 0;
  uint8_t* png = EncodeImageFile(rgba.data(), width, height, "png", 90, &length);
  std::vector<uint8_t> bytes(png, png + (png ? length : 0));
  free(png);
  return bytes;
}

inline uint8_t Pixel8(const PortRecord* port, int x, int y) {
  return reinterpret_cast<const uint8_t*>(GetPortPixels(port))[y * port->rowBytes + x];
}

// Number of device pixels of a 32-bit port different from 0 (the zeroed start).
inline int CountSet32(const PortRecord* port) {
  int n = 0;
  for (int y = 0; y < port->deviceHeight; ++y)
    for (int x = 0; x < port->deviceWidth; ++x) n += Pixel32(port, x, y) != 0;
  return n;
}

// Rows and columns touched in a 32-bit port: the bounding box of non-zero pixels.
inline Rect Touched32(const PortRecord* port) {
  Rect r{32767, 32767, -32768, -32768};
  for (int y = 0; y < port->deviceHeight; ++y)
    for (int x = 0; x < port->deviceWidth; ++x)
      if (Pixel32(port, x, y) != 0) {
        if (y < r.top) r.top = int16_t(y);
        if (x < r.left) r.left = int16_t(x);
        if (y + 1 > r.bottom) r.bottom = int16_t(y + 1);
        if (x + 1 > r.right) r.right = int16_t(x + 1);
      }
  return r;
}

}  // namespace drawingtest
