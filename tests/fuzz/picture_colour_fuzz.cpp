// Recoloured copies of pictures: any bytes, as a classic picture, a float picture or SVG data,
// copy with and without a forced colour or are refused, and a classic copy plays.
#include "FuzzSupport.h"

#include <cstring>

#include "engine/drawing/PicturesCouleur.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pret = (IxelInitGraphics(nullptr, 0), true);
  (void)pret;
  Handle source = fuzzsupport::HandleOf(data, size);
  const RGBColor rouge{0xFFFF, 0, 0};
  for (const RGBColor* couleur : {static_cast<const RGBColor*>(nullptr), &rouge}) {
    Handle copie = CopiePictureCouleur(source, static_cast<int16_t>(size & 0x3F), couleur);
    // The source is left as it was.
    FUZZ_CHECK(IxelGetHandleSize(source) == static_cast<int32_t>(size));
    FUZZ_CHECK(size == 0 || std::memcmp(*source, data, size) == 0);
    if (copie != nullptr) {
      PictCallbacks rappels{};
      if (IxelGetHandleSize(copie) >= 12 && std::memcmp(*copie, "FPCT", 4) != 0) IxelBrowsePicture(copie, nullptr, nullptr, &rappels);
      IxelDisposeHandle(copie);
    }
  }
  IxelDisposeHandle(source);
  return 0;
}
