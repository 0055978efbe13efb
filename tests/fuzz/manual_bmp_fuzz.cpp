// Fuzz entry point of the manual's picture reader: arbitrary bytes as a BMP file recorded into
// a picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "script/tools/manual/ManualFiles.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    return NewOffscreenPort(64, 64, 32, 1);
  }();
  SetPort(port);
  Rect frame{};
  PicHandle picture = PictureFromBmpBytes(data, size, &frame);
  if (picture != nullptr) {
    if (frame.right <= 0 || frame.bottom <= 0 || frame.right > 8192 || frame.bottom > 8192) std::abort();
    IxelDisposeHandle(picture);
  }
  return 0;
}
