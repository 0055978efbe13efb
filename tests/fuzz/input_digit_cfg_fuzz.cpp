// Fuzz entry point of the InputDigit.cfg reader: the bytes as the file's text. The name stays
// terminated within its field, and the block written from the settings reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/devices/EntreeNumerique.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReglagesEntreeNumerique r{};
  ReglagesEntreeNumeriqueDefaut(&r);
  LitTexteConfigurationEntreeNumerique(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), &r);
  FUZZ_CHECK(std::memchr(r.name, 0, sizeof r.name) != nullptr);
  const std::string texte = TexteConfigurationEntreeNumerique(r);
  ReglagesEntreeNumerique relu{};
  ReglagesEntreeNumeriqueDefaut(&relu);
  FUZZ_CHECK(LitTexteConfigurationEntreeNumerique(texte.data(), static_cast<int32_t>(texte.size()), &relu));
  FUZZ_CHECK(std::strcmp(relu.name, r.name) == 0);
  FUZZ_CHECK(relu.IsAGC == r.IsAGC && relu.Gain == r.Gain && relu.Stereo == r.Stereo && relu.Delai == r.Delai);
  FUZZ_CHECK(relu.sampleRate == r.sampleRate && relu.nbBits == r.nbBits);
  return 0;
}
