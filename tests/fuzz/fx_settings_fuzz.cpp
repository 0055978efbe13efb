// Fuzz entry point of the effect settings readers. The first byte chooses the reader: even, the
// rest as a preset file and as a settings text; odd, the rest as a stream of effect settings and
// of an effect object at the read version chosen by the second byte. The records stay within
// their fields, the names stay terminated, and a preset read back from its written text is the
// same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/playback/Playback.h"
#include "engine/playback/EffetsFX.h"
#include "engine/stream/FluxMemoire.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static ObjetFX fx, relu;
  if ((data[0] & 1) == 0) {
    const std::string path = fuzzsupport::HomeFile("essai.fx");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    std::memset(static_cast<void*>(&fx), 0, sizeof fx);
    FUZZ_CHECK(LitPresetFx(path.c_str(), &fx));
    FUZZ_CHECK(std::memchr(fx.Title, 0, sizeof fx.Title) != nullptr);
    FUZZ_CHECK(std::memchr(fx.Comments, 0, sizeof fx.Comments) != nullptr);
    // Names holding a quote are cut when written: the rest comes back the same.
    if (std::strchr(fx.Title, '"') == nullptr && std::strchr(fx.Comments, '"') == nullptr &&
        std::strpbrk(fx.Title, "\n\r%\\") == nullptr && std::strpbrk(fx.Comments, "\n\r%\\") == nullptr) {
      const std::string copie = fuzzsupport::HomeFile("copie.fx");
      FUZZ_CHECK(EcritFichierPresetFx(copie.c_str(), &fx));
      relu = fx;
      std::memset(relu.iconePixels, 0x55, sizeof relu.iconePixels);
      FUZZ_CHECK(LitPresetFx(copie.c_str(), &relu));
      FUZZ_CHECK(std::memcmp(relu.iconePixels, fx.iconePixels, sizeof fx.iconePixels) == 0);
      FUZZ_CHECK(std::memcmp(&relu.paramFx.ResonatorType, &fx.paramFx.ResonatorType, sizeof(int32_t)) == 0);
    }
    Handle h = IxelNewHandle(static_cast<int32_t>(size - 1), FourCC("fuzz"));
    if (h == nullptr) return 0;
    std::memcpy(*h, data + 1, size - 1);
    ParamFx p;
    FUZZ_CHECK(LitBlocParamFx(h, &p));
    IxelDisposeHandle(h);
    return 0;
  }
  static const int32_t kVersions[] = {1584, 1807, 1808, 2047, 2048, 2403, 2404, 38916, 38917, 0x9960};
  const int32_t version = kVersions[data[1] % (sizeof kVersions / sizeof kVersions[0])];
  const int32_t avant = SetReadVersion(version);
  ParamFx p{};
  OuvreFluxTampon(data + 2, static_cast<int32_t>(size - 2));
  FUZZ_CHECK(ReadParamFx(&p));
  RestaureFlux();
  OuvreFluxTampon(data + 2, static_cast<int32_t>(size - 2));
  ReadObjetFX(&fx);
  FUZZ_CHECK(std::memchr(fx.Title, 0, sizeof fx.Title) != nullptr);
  FUZZ_CHECK(fx.IsSelected == 0);
  FUZZ_CHECK(version >= 2048 || (fx.decalageGauche == 0 && fx.decalageDroite == 0));
  RestaureFlux();
  SetReadVersion(avant);
  return 0;
}
