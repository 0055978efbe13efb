/*
 * Counts and draws the 16 x 16 one-bit images packed in a handle, by wrapping the chosen one in a
 * temporary bitmap for CopyBits.
 */
#include "toolkit/drawing/IxelSmallIcons.h"

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr int32_t kImageBytes = 32;
}

int32_t CountSICNImages(Handle sicn) {
  if (sicn == nullptr || *sicn == nullptr) return 0;
  // An incomplete image at the end is not counted: 100 bytes give 3.
  return IxelGetHandleSize(sicn) / kImageBytes;
}

void PlotSICN(Handle sicn, int16_t index, int32_t where) {
  PortRecord* port = CurrentPort();
  if (port == nullptr || index < 0 || index >= CountSICNImages(sicn)) return;
  const Point at = UnpackPoint(where);
  DrawingState state;
  SaveDrawingState(&state);
  // CopyBits colours a one-bit source with the port's colours, so both are set first.
  ForeColor(33);
  BackColor(30);
  BitMap map{};
  map.baseAddr = *sicn + static_cast<int64_t>(index) * kImageBytes;
  map.rowBytes = 2;
  map.bounds = Rect{0, 0, 16, 16};
  const Rect dst{at.v, at.h, static_cast<int16_t>(at.v + 16), static_cast<int16_t>(at.h + 16)};
  CopyBits(&map, GetPortBitMapForCopyBits(port), &map.bounds, &dst, kCopyMode, nullptr);
  RestoreDrawingState(&state);
}
