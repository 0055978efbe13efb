// Packed direct pixels: six bytes give width, height, row bytes, pack type, pixel size and
// component count, the rest is the pixel data drawn into a port.
#include "FuzzSupport.h"

#include "toolkit/drawing/IxelBitmapFonts.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    return NewOffscreenPort(32, 32, 32, 1);
  }();
  if (size < 6) return 0;
  SetPort(port);
  PixMap pm{};
  pm.bounds = Rect{0, 0, static_cast<int16_t>(data[1] % 40), static_cast<int16_t>(data[0] % 40)};
  pm.rowBytes = data[2] * 2;
  pm.packType = data[3] % 5;
  pm.pixelSize = (data[4] & 1) ? 32 : 16;
  pm.cmpCount = static_cast<int16_t>(data[5] % 5);
  Rect dst{0, 0, 16, 16};
  const uint8_t* end = DrawPackedDirectPixels(data + 6, static_cast<int32_t>(size - 6), &pm, &dst, 0);
  FUZZ_CHECK(end == nullptr || (end >= data + 6 && end <= data + size));
  return 0;
}
