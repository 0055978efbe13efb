// Image files read into ports: any bytes are refused or give a port of the decoded size
// within the offscreen maximum.
#include "FuzzSupport.h"

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/images/IxelPortImages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handle bytes = fuzzsupport::HandleOf(data, size);
  PortRecord* port = PortFromImageData(bytes);
  if (port != nullptr) {
    int32_t width = port->portRect.right - port->portRect.left;
    int32_t height = port->portRect.bottom - port->portRect.top;
    FUZZ_CHECK(OutsideOffscreenSizeAllowed(width, height));
  }
  DisposePort(port);
  IxelDisposeHandle(bytes);
  return 0;
}
