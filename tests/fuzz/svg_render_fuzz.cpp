// SVG data of any bytes as the picture layer and the file selector take it: told, sized and
// rendered at three sizes and two angles; every offscreen made stays within the limits of
// outside data.
#include "FuzzSupport.h"

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/images/IxelSvgPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    IxelInitGraphics(nullptr, 0);
    started = true;
  }
  if (size > 1 << 20) return 0;
  const auto n = static_cast<int32_t>(size);
  if (!IsDonneesSVG(data, n)) return 0;
  int32_t w = 0, h = 0;
  if (!SVGReadSize(data, n, &w, &h)) return 0;
  static const int32_t kSizes[3][2] = {{0, 0}, {32, 32}, {120, 40}};
  for (const auto& s : kSizes)
    for (double angle : {0.0, 30.0}) {
      int32_t mx = 0, my = 0;
      PortRecord* off = IxelRenderSVG(data, n, s[0], s[1], 1, angle, s[0] == 32, &mx, &my);
      if (off == nullptr) continue;
      const int32_t ow = off->portRect.right - off->portRect.left, oh = off->portRect.bottom - off->portRect.top;
      FUZZ_CHECK(OutsideOffscreenSizeAllowed(ow, oh));
      if (s[0] > 0 && angle == 0.0) FUZZ_CHECK(ow == s[0] && oh == s[1] && mx == 0 && my == 0);
      DisposePort(off);
    }
  return 0;
}
