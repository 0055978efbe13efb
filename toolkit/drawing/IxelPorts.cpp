#include "toolkit/drawing/IxelPorts.h"

#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/memory/IxelMemory.h"

PortRecord* NewOffscreenPort(int16_t width, int16_t height, int16_t kind, int16_t scale) {
  if (width <= 0 || height <= 0) return nullptr;
  if (scale <= 0) scale = 1;
  int16_t depth = 8;
  int16_t portKind = 0;
  if (kind == 1) {
    portKind = 255;
  } else if (kind == 2) {
    portKind = 254;
  } else {
    int8_t low = static_cast<int8_t>(kind & 0xFF);
    depth = low < 8 ? 8 : low;
  }
  int64_t rowBytes = static_cast<int64_t>(width) * scale * ((depth + 7) / 8);
  int64_t size = rowBytes * height * scale;
  if (size > INT32_MAX) return nullptr;
  auto* port = reinterpret_cast<PortRecord*>(IxelNewPtrClear(sizeof(PortRecord), FourCC("AoF2")));
  if (!port) return nullptr;
  port->drawBase = IxelNewPtrClear(static_cast<int32_t>(size), FourCC("AoF3"));
  if (!port->drawBase) {
    IxelDisposePtr(reinterpret_cast<Ptr>(port));
    return nullptr;
  }
  port->portKind = portKind;
  port->pixelBase = reinterpret_cast<Ptr>(1);
  port->rowBytes = static_cast<int32_t>(rowBytes);
  port->scale = scale;
  port->bounds = Rect{0, 0, height, width};
  port->portRect = port->bounds;
  port->depth = depth;
  return port;
}

Boolean OutsideOffscreenSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxOutsideOffscreenSide &&
         height <= kMaxOutsideOffscreenSide && width * height <= kMaxOutsideOffscreenPixels;
}

void DisposePort(PortRecord* port) {
  if (!port) return;
  GrafPtr current;
  GetPort(&current);
  if (current == port) SetPort(nullptr);
  IxelDisposePtr(port->drawBase);
  if (port->alphaPlane && port->alphaPlane != kAlphaInPixels) IxelDisposePtr(port->alphaPlane);
  IxelDisposePtr(reinterpret_cast<Ptr>(port));
}

Ptr GetPortPixels(const PortRecord* port) {
  if (!port) return nullptr;
  return port->pixelBase == reinterpret_cast<Ptr>(1) ? port->drawBase : port->pixelBase;
}
