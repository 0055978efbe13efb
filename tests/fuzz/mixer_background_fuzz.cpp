// Fuzz entry point of the mixing console's background file reader: the bytes as
// fondmixer.img. A file it takes holds exactly its present byte, its length and that many
// bytes, and writes back to the bytes it was read from (less any tail).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/palettes/ConsoleMixeur.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FondMixeur fond;
  const bool ok = LitFondMixeur(data, static_cast<int64_t>(size), &fond);
  if (!ok) {
    FUZZ_CHECK(fond.present == 0 && fond.donnees.empty());
    return 0;
  }
  FUZZ_CHECK(fond.donnees.size() + 5 <= size);
  const std::vector<uint8_t> v = OctetsFondMixeur(fond);
  FUZZ_CHECK(v.size() == fond.donnees.size() + 5);
  FUZZ_CHECK(std::memcmp(v.data(), data, v.size()) == 0);
  FondMixeur relu;
  FUZZ_CHECK(LitFondMixeur(v.data(), static_cast<int64_t>(v.size()), &relu));
  FUZZ_CHECK(relu.present == fond.present && relu.donnees == fond.donnees);
  return 0;
}
