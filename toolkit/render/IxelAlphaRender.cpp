#include "toolkit/render/IxelAlphaRender.h"

#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelPorts.h"

PortRecord* RenderToAlphaOffscreen(const Rect* r, int16_t, int16_t, AlphaDrawProc proc,
                                   void* arg) {
  if (!r || !proc) return nullptr;
  int32_t width = r->right - r->left, height = r->bottom - r->top;
  if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return nullptr;
  PortRecord* port =
      NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, 1);
  if (!port) return nullptr;
  port->alphaPlane = kAlphaInPixels;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(port);
  Rect local = port->portRect;
  proc(&local, arg);
  SetPort(saved);
  return port;
}
