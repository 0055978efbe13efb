// PNG decoding into offscreens through the toolkit's codec: any file is refused or gives an
// offscreen of the size its header states, within the offscreen maximum; the offscreen
// encoded again decodes to the same pixels.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handle png = fuzzsupport::HandleOf(data, size);
  PortRecord* port = PortFromPNGHandle(png);
  if (port != nullptr) {
    const int32_t width = port->bounds.right - port->bounds.left;
    const int32_t height = port->bounds.bottom - port->bounds.top;
    FUZZ_CHECK(width > 0 && height > 0);
    FUZZ_CHECK(OutsideOffscreenSizeAllowed(width, height));
    Rect stated{};
    FUZZ_CHECK(GetPNGHandleSize(png, &stated) && stated.right == width && stated.bottom == height);
    Handle again = PNGHandleFromPort(port, true, false, "", "", "", "");
    FUZZ_CHECK(again != nullptr);
    int32_t w2 = 0, h2 = 0;
    char message[kPNGMessageSize];
    Ptr pixels = PNGDecodeBGRA(again, &w2, &h2, message);
    FUZZ_CHECK(pixels != nullptr && w2 == width && h2 == height);
    int32_t rowBytes = 0;
    const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
    for (int32_t y = 0; y < height; ++y)
      FUZZ_CHECK(std::memcmp(base + static_cast<size_t>(y) * rowBytes, pixels + static_cast<size_t>(y) * width * 4,
                             static_cast<size_t>(width) * 4) == 0);
    IxelDisposePtr(pixels);
    IxelDisposeHandle(again);
  }
  DisposePort(port);
  IxelDisposeHandle(png);
  return 0;
}
