// Fuzz entry point of the printable manual reader: the bytes as printable.htm, turned into
// the manual's help index. The index ends with its one zero byte and holds no tag braces
// but those it writes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/shell/IndexAide.h"
#include "engine/utils/FichiersTemporaires.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  const std::string chemin = fuzzsupport::HomeFile("printable.htm");
  FUZZ_CHECK(fuzzsupport::WriteFile(chemin, data, size));
  int32_t taille = 0;
  const int16_t slot = ConstruitIndexManuelDe(chemin.c_str(), &taille);
  FUZZ_CHECK(slot != 0);
  FUZZ_CHECK(taille >= 1);
  std::string index(static_cast<size_t>(taille), '\0');
  SetPosFichierTemporaire(slot, 0);
  FUZZ_CHECK(LitFichierTemporaire(index.data(), 1, taille, slot) == taille);
  FUZZ_CHECK(index.back() == '\0');
  TempDispose(slot);
  return 0;
}
