// 'CNTL' resources: a control made from arbitrary bytes, drawn, hit-tested and disposed.
#include "FuzzSupport.h"

#include "toolkit/controls/ControlsInternal.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

// Builds a control from the input in a new window, then shows it, hit-tests it, changes its value
// and moves it. The port is made once and reused by later runs, while the window lasts for one
// run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    PortRecord* p = NewOffscreenPort(64, 64, 32, 1);
    SetPort(p);
    return p;
  }();
  (void)port;
  const Rect bounds{0, 0, 64, 64};
  WindowPtr window = NewWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
  ControlHandle c = NewControlFromCNTL(data, static_cast<int32_t>(size), 128, window);
  // 22 bytes must give null; from 23 on, either result is accepted.
  if (size < 23) FUZZ_CHECK(c == nullptr);
  if (c != nullptr) {
    // With a minimum of 10 and a maximum of 5 no value could pass, so reversed bounds skip the
    // check.
    if ((*c)->minimum <= (*c)->maximum)
      FUZZ_CHECK((*c)->value >= (*c)->minimum && (*c)->value <= (*c)->maximum);
    ShowControl(c);
    ControlHandle found = nullptr;
    IxelFindControl(Point{10, 10}, window, &found);
    SetControlValue(c, 1);
    MoveControl(c, 3, 4);
  }
  DisposeWindow(window);
  return 0;
}
