// Image files read into ports: any bytes are refused or give a port of the decoded size
// within the offscreen maximum; the front end's decoder, with each kind and none, refuses
// them or gives pixels of a size within it, and never decodes the kind "gif".
#include "FuzzSupport.h"

#include <cstdlib>
#include <string>

#include "toolkit/images/IxelImageCodec.h"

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
  if (size > 0x7FFFFFFF) return 0;
  for (const char* kind : {"png", "bmp", "tga", "jpg", "gif", "", static_cast<const char*>(nullptr)}) {
    int32_t w = -1, h = -1;
    uint8_t* rgba = DecodeImageBuffer(data, static_cast<int32_t>(size), kind, &w, &h);
    if (rgba == nullptr) {
      FUZZ_CHECK(w == 0 && h == 0);
      continue;
    }
    FUZZ_CHECK(kind == nullptr || std::string(kind) != "gif");
    FUZZ_CHECK(OutsideOffscreenSizeAllowed(w, h));
    free(rgba);
  }
  return 0;
}
