// Float pictures: any bytes play as an FPCT text (the header put before them when
// missing) into a float offscreen, through the port's drawing and through callbacks
// that check what the player hands them.
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"

namespace {
// Expects ref to point to an int32_t holding the byte count of the whole text, header included. An
// element's start, end and value positions are offsets checked against that count, and an offset
// equal to it passes.
void CheckElement(void* ref, int16_t kind, uint8_t, const PictPlayState*, const PictPlayState*, const uint8_t* data,
                  int32_t length) {
  FUZZ_CHECK(length == -1 && kind >= 0 && kind <= 16);
  const auto* el = reinterpret_cast<const FloatPictElement*>(data);
  int32_t size = *static_cast<int32_t*>(ref);
  FUZZ_CHECK(el->start >= 0 && el->start <= el->end && el->end <= size);
  for (int32_t i = 0; i < el->valueCount; ++i) FUZZ_CHECK(el->positions[i] >= 0 && el->positions[i] <= size);
}

// Reads every pixel of the source rectangle, so that an image smaller than src shows up as a bad
// read under a sanitizer. The casts drop fractions: a bottom of 2.7 reads rows 0 and 1.
void TouchPixels(void*, PortRecord* image, const RectF* src, const RectF*, float, float) {
  uint32_t sum = 0;
  for (int16_t y = 0; y < static_cast<int16_t>(src->bottom); ++y)
    for (int16_t x = 0; x < static_cast<int16_t>(src->right); ++x) {
      uint8_t r, g, b, a;
      GetPortPixel(image, x, y, &r, &g, &b, &a);
      sum += r + g + b + a;
    }
  (void)sum;
}

uint8_t TouchPath(void*, int32_t kind, int32_t, const void* shape, const float*, const float*, const uint8_t*, int16_t,
                  float, float, const GradientSpec*) {
  if (kind == kPictPathKind) {
    const auto* path = static_cast<const PictPath*>(shape);
    FUZZ_CHECK(path->count >= 0);
    // A path may come without points; when it has them, the handle must hold at least count of
    // them.
    if (path->points != nullptr)
      FUZZ_CHECK(IxelGetHandleSize(path->points) >= path->count * static_cast<int32_t>(sizeof(CurvePointF)));
  }
  return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    IxelInitGraphics(nullptr, 0);
    started = true;
  }
  // The cap also keeps the later int32_t count in range: at most 1048576 bytes plus 6 of header.
  if (size > 1 << 20) return 0;
  std::vector<uint8_t> bytes;
  // The size test comes first so that memcmp never reads past a short input; an empty input plays
  // as the header alone.
  if (size < 6 || std::memcmp(data, "FPCTA\n", 6) != 0) bytes.assign({'F', 'P', 'C', 'T', 'A', '\n'});
  bytes.insert(bytes.end(), data, data + size);
  Handle pic = fuzzsupport::HandleOf(bytes.data(), bytes.size());
  GrafPtr saved = nullptr;
  GetPort(&saved);
  PortRecord* port = NewOffscreenPort(64, 64, 32, 1);
  FUZZ_CHECK(port != nullptr);
  port->classicDrawing = 0;
  SetPort(port);
  Rect r{0, 0, 64, 64};
  DrawPicture(pic, &r);
  // Counted after the header went in, since the callbacks check offsets into the completed text.
  int32_t total = static_cast<int32_t>(bytes.size());
  PictCallbacks cb{CheckElement, nullptr, nullptr, nullptr, TouchPath, nullptr, TouchPixels};
  RectF dst{0, 0, 64, 64};
  IxelPlayPicture(pic, &dst, &total, &cb, 30);
  // The earlier port is made current again before the offscreen is disposed, so the current port
  // is not left dangling for the next run.
  SetPort(saved);
  DisposePort(port);
  IxelDisposeHandle(pic);
  return 0;
}
