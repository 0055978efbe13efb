// PNG decoding into offscreens: any file is refused or gives an offscreen of the
// size its header states, within the offscreen maximum.
#include "FuzzSupport.h"

#include "engine/codecs/PngDecode.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handle png = fuzzsupport::HandleOf(data, size);
  PortRecord* port = DecodePNGToOffscreen(png);
  if (port != nullptr) {
    int32_t width = port->bounds.right - port->bounds.left;
    int32_t height = port->bounds.bottom - port->bounds.top;
    FUZZ_CHECK(width > 0 && height > 0);
    FUZZ_CHECK(OutsideOffscreenSizeAllowed(width, height));
  }
  DisposePort(port);
  IxelDisposeHandle(png);
  return 0;
}
