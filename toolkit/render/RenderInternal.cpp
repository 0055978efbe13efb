/*
 * Turns a port into the base, stride and pixel extent that the image loops walk, leaving the
 * output untouched when it returns false.
 */
#include "toolkit/render/RenderInternal.h"

#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"

bool OpenPortPixels(const PortRecord* port, PortPixels* out, bool fromOrigin) {
  if (!port) return false;
  UpdateGWorld(const_cast<PortRecord*>(port));
  int32_t storeW, storeH;
  if (port->depth != 32 || !GetPortStoreExtent(port, &storeW, &storeH)) return false;
  out->base = reinterpret_cast<uint8_t*>(GetPortPixels(port));
  out->rowBytes = port->rowBytes;
  out->scale = GetWindowScale(port);
  out->alpha = port->alphaPlane != nullptr;
  // With left 10, right 110 and scale 2, the width is 220 from the origin, else 200.
  int32_t w = fromOrigin ? port->bounds.right : port->bounds.right - port->bounds.left;
  int32_t h = fromOrigin ? port->bounds.bottom : port->bounds.bottom - port->bounds.top;
  out->width = w * out->scale;
  out->height = h * out->scale;
  if (out->width > storeW) out->width = storeW;
  if (out->height > storeH) out->height = storeH;
  // Inverted bounds give a negative size; zero makes the walks visit nothing.
  if (out->width < 0) out->width = 0;
  if (out->height < 0) out->height = 0;
  return true;
}
