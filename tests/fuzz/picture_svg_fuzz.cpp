// Pictures turned into SVG: any bytes, as a picture and after a 512-byte file header, give a
// document whose text holds no control byte other than tab, CR and LF and no bare '<' in an
// attribute.
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

#include "formats/vector/SVGWriter.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
void Convertit(const uint8_t* data, size_t size) {
  Handle pic = fuzzsupport::HandleOf(data, size);
  Handle out = IxelNewHandle(0, FourCC("fuzz"));
  FUZZ_CHECK(out != nullptr);
  const Rect r{0, 0, 300, 200};
  if (IxelPictureToSVG(pic, &r, out) == 1) {
    const int32_t n = IxelGetHandleSize(out);
    FUZZ_CHECK(n >= 0);
    const char* t = *out;
    bool guillemets = false;
    for (int32_t i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(t[i]);
      FUZZ_CHECK(c >= 0x20 || c == '\n' || c == '\r' || c == '\t');
      if (c == '"') guillemets = !guillemets;
      FUZZ_CHECK(!(guillemets && c == '<'));
    }
  }
  IxelDisposeHandle(out);
  IxelDisposeHandle(pic);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    IxelInitGraphics(nullptr, 0);
    started = true;
  }
  if (size > 1 << 20) return 0;
  Convertit(data, size);
  if (size > 512) Convertit(data + 512, size - 512);
  return 0;
}
