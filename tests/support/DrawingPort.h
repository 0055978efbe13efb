// A drawing port for tests of code that draws: a float offscreen made current for the
// scope of the test with the drawing record's trace on (its calls are recorded as well as
// drawn), the previous port and trace restored.
#pragma once

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

namespace testsupport {

class CurrentDrawingPort {
 public:
  explicit CurrentDrawingPort(int16_t width = 640, int16_t height = 480) {
    IxelInitGraphics(nullptr, 0);
    GetPort(&saved_);
    port_ = NewOffscreenPort(width, height, 32, 1);
    SetPort(port_);
    savedTrace_ = DrawLogTraceOn();
    SetDrawLogTrace(true);
  }
  ~CurrentDrawingPort() {
    SetDrawLogTrace(savedTrace_);
    SetPort(saved_);
    DisposePort(port_);
  }
  CurrentDrawingPort(const CurrentDrawingPort&) = delete;
  CurrentDrawingPort& operator=(const CurrentDrawingPort&) = delete;
  PortRecord* get() const { return port_; }

 private:
  GrafPtr saved_ = nullptr;
  PortRecord* port_ = nullptr;
  bool savedTrace_ = false;
};

}  // namespace testsupport
