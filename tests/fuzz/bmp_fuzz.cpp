// BMP files: any bytes are measured, and drawn or refused with a message, without reading
// past the handle or writing past the image.
#include "FuzzSupport.h"

#include <cstring>

#include "engine/drawing/ImagesBMP.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    return NewOffscreenPort(16, 16, 32, 1);
  }();
  Handle bmp = fuzzsupport::HandleOf(data, size);
  Rect r{0, 0, 0, 0};
  bool mesure = GetTailleBMP(bmp, &r, nullptr);
  FUZZ_CHECK(!mesure || (size >= 54 && data[0] == 'B' && data[1] == 'M'));
  SetPort(port);
  Rect cible{0, 0, 16, 16};
  char erreur[kTailleErreurBMP];
  std::memset(erreur, 'x', sizeof erreur);
  bool dessine = DessineBMPHandle(bmp, &cible, 0, erreur, size % 2 == 0);
  FUZZ_CHECK(std::memchr(erreur, 0, sizeof erreur) != nullptr);
  FUZZ_CHECK(dessine == (erreur[0] == 0));
  FUZZ_CHECK(!dessine || mesure);
  IxelDisposeHandle(bmp);
  return 0;
}
