/*
 * Works out how wide the frame around a window's content is on each side, from the gap between the
 * content rectangle in global coordinates and the box of the structure region, and stores the
 * result in the port when it has changed.
 */
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/windows/IxelWindows.h"

void UpdatePortFrameInsets(IxelWindowRecord* window) {
  if (window == nullptr || window->structureRegion == nullptr) return;
  PortRecord* port = &window->port;
  Rect content = port->portRect;
  if (port->frameMode) {
    content.right = static_cast<int16_t>(content.right - port->frameInsets[1] - port->frameInsets[3]);
    content.bottom = static_cast<int16_t>(content.bottom - port->frameInsets[0] - port->frameInsets[2]);
  }
  const int16_t dh = static_cast<int16_t>(port->globalOrigin.h - content.left);
  const int16_t dv = static_cast<int16_t>(port->globalOrigin.v - content.top);
  content = Rect{static_cast<int16_t>(content.top + dv), static_cast<int16_t>(content.left + dh),
                 static_cast<int16_t>(content.bottom + dv), static_cast<int16_t>(content.right + dh)};
  const Rect s = (*window->structureRegion)->rgnBBox;
  Rect insets{static_cast<int16_t>(content.top - s.top), static_cast<int16_t>(content.left - s.left),
              static_cast<int16_t>(s.bottom - content.bottom), static_cast<int16_t>(s.right - content.right)};
  // A negative inset means the structure box does not enclose the content; the stored insets are
  // then kept. Content top 122 and box top 100 give a top inset of 22.
  if (insets.top < 0 || insets.left < 0 || insets.bottom < 0 || insets.right < 0) return;
  if (insets.top == port->frameInsets[0] && insets.left == port->frameInsets[1] &&
      insets.bottom == port->frameInsets[2] && insets.right == port->frameInsets[3])
    return;
  SetPortFrameInsets(port, &insets);
}
