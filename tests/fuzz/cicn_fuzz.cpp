// 'cicn' resources: a colour icon made from arbitrary bytes, drawn into colour and
// one-bit ports and disposed.
#include "FuzzSupport.h"

#include "toolkit/controls/ControlsInternal.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    PortRecord* p = NewOffscreenPort(48, 48, 32, 1);
    SetPort(p);
    return p;
  }();
  if (size > 0x7FFFFFFF) return 0;
  CIconHandle icon = NewCIconFromBytes(data, static_cast<int32_t>(size), 128);
  if (size < 82) FUZZ_CHECK(icon == nullptr);
  if (icon) {
    const Rect r{2, 3, 40, 45};
    PlotCIconMode(&r, icon, 0);
    const int32_t flag = port->pixelMapFlag;
    port->pixelMapFlag = 0;  // the one-bit image instead of the pixel map
    PlotCIconMode(&r, icon, 1);
    port->pixelMapFlag = flag;
    DisposeCIcon(icon);
  }
  return 0;
}
