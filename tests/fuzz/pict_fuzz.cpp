// Classic pictures: any bytes play into a classic offscreen through the drawing
// callbacks, as they stand and, when long enough, after a 512-byte file header.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Reads every pixel of the decoded images, so that a short image shows.
void TouchPixels(void* ref, PortRecord* image, const RectF* src, const RectF*, float, float) {
  int32_t rowBytes = 0;
  Rect bounds;
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(image, &bounds, &rowBytes));
  FUZZ_CHECK(base != nullptr);
  FUZZ_CHECK(src->right - src->left <= bounds.right - bounds.left);
  uint32_t sum = 0;
  for (int y = 0; y < bounds.bottom - bounds.top; ++y)
    for (int x = 0; x < (bounds.right - bounds.left) * 4; ++x) sum += base[y * rowBytes + x];
  *static_cast<uint32_t*>(ref) += sum;
}

void Play(const uint8_t* data, size_t size, PortRecord* port) {
  Handle pic = fuzzsupport::HandleOf(data, size);
  Rect r{0, 0, 64, 64};
  DrawPicture(pic, &r);
  uint32_t sum = 0;
  PictCallbacks cb{};
  cb.pixels = TouchPixels;
  RectF dst{0, 0, 64, 64};
  IxelBrowsePicture(pic, &dst, &sum, &cb);
  PictInfoRecord info;
  GetPictureInfo(pic, &info);
  (void)port;
  IxelDisposeHandle(pic);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    IxelInitGraphics(nullptr, 0);
    started = true;
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  PortRecord* port = NewOffscreenPort(64, 64, 32, 1);
  FUZZ_CHECK(port != nullptr);
  port->classicDrawing = 1;
  SetPort(port);
  Play(data, size, port);
  if (size > 512 + 12) Play(data + 512, size - 512, port);
  SetPort(saved);
  DisposePort(port);
  return 0;
}
