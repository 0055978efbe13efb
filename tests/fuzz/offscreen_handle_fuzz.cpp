// Stored offscreens: any bytes loaded as a 'poff' block; what loads must store again
// and load back to the same pixels.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelOffscreenStore.h"

// Loads the input as a stored offscreen, saves the resulting port to a second block, loads that
// block too and compares the two ports byte by byte. Input that does not load ends the run once
// its block is disposed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = (IxelInitGraphics(nullptr, 0), true);
  (void)started;
  Handle block = fuzzsupport::HandleOf(data, size);
  PortRecord* port = LoadOffscreenFromHandle(block);
  IxelDisposeHandle(block);
  if (!port) return 0;
  Handle again = SaveOffscreenToHandle(port, 1);
  FUZZ_CHECK(again != nullptr);
  PortRecord* back = LoadOffscreenFromHandle(again);
  FUZZ_CHECK(back != nullptr);
  // Equal sizes come first because the loops below index both ports with the bounds of the first.
  FUZZ_CHECK(back->deviceWidth == port->deviceWidth && back->deviceHeight == port->deviceHeight);
  for (int32_t y = 0; y < port->deviceHeight; ++y) {
    const uint8_t* a = reinterpret_cast<const uint8_t*>(port->drawBase) + static_cast<int64_t>(y) * port->rowBytes;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(back->drawBase) + static_cast<int64_t>(y) * back->rowBytes;
    // Byte 3 of a pixel may differ when the port has no alphaPlane; x = 7 is such a byte.
    for (int32_t x = 0; x < port->deviceWidth * 4; ++x)
      FUZZ_CHECK(a[x] == b[x] || (x % 4 == 3 && !port->alphaPlane));
  }
  IxelDisposeHandle(again);
  DisposePort(back);
  DisposePort(port);
  return 0;
}
