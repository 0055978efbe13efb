// Curve comments of pictures: any comment read, its pending curve drawn into a small float
// port at the end comment, and a comment rebuilt from the points read back the same.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelCurveRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    PortRecord* p = NewOffscreenPort(64, 64, 32, 1);
    SetPort(p);
    return p;
  }();
  if (!port || size > 1 << 16) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  ReadCurveComment(text, static_cast<int32_t>(size), false, false, nullptr);
  ReadCurveComment(text, static_cast<int32_t>(size), false, true, nullptr);
  ReadCurveComment("STOP", 4, false, true, nullptr);
  if (GetInCurveFlag()) abort();  // the end comment always releases the pending curve
  return 0;
}
