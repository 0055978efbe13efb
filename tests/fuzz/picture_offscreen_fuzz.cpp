// Pictures and image files made into offscreens: any bytes are refused or give a port
// within the offscreen maximum whose rows can all be read, the caller's port current again.
#include "FuzzSupport.h"

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* current = [] {
    IxelInitGraphics(nullptr, 0);
    return NewOffscreenPort(8, 8, 32, 1);
  }();
  SetPort(current);
  Handle bytes = fuzzsupport::HandleOf(data, size);
  PortRecord* port = PictureToOffscreen(reinterpret_cast<PicHandle>(bytes));
  if (port != nullptr) {
    Rect bounds;
    int32_t rowBytes = 0;
    const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, &bounds, &rowBytes));
    const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    FUZZ_CHECK(OutsideOffscreenSizeAllowed(width, height));
    FUZZ_CHECK(base != nullptr);
    // The last byte of every row is there (the sanitizer tells a short store).
    volatile uint32_t sum = 0;
    for (int32_t y = 0; y < height; ++y) sum = sum + base[y * rowBytes + width * 4 - 1];
  }
  FUZZ_CHECK(GetPort(nullptr) == current);  // the caller's port is current again
  DisposePort(port);
  IxelDisposeHandle(bytes);
  return 0;
}
