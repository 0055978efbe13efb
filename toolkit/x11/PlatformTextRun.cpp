#include "toolkit/x11/PlatformTextRun.h"

#include <cmath>

#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"

float MeasureTextWidth(const void* text, int32_t count, Boolean) {
  if (!text || count <= 0) return 0;
  // The fixed advance of the text measurer until fonts are measured: 6/10 of the size.
  int16_t size = GetPortTextSize();
  return static_cast<float>(count) * static_cast<float>(size > 0 ? size : 12) * 0.6f;
}

void PlatformDrawTextRun(const void* text, int32_t count, Boolean wide) {
  PortRecord* p = CurrentPort();
  if (!p || !text || count <= 0) return;
  float w = MeasureTextWidth(text, count, wide);
  if (p->txAngle != 0) {
    float a = p->txAngle * 0.017453294f;
    IxelMoveToF(p->penLocF[0] + std::cos(a) * w, p->penLocF[1] - std::sin(a) * w);
  } else {
    IxelMoveToF(p->penLocF[0] + w, p->penLocF[1]);
  }
}
