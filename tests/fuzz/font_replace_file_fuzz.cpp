// The dialog's reading of the user's FontReplace.txt: every entry holds two terminated names
// within their fields, without commas or control characters, and the entries written back
// read again as the same whole entries.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/dialogs/common/RemplacementPolices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<FontReplaceEntry> lues =
      LitEntreesRemplacement(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  std::vector<FontReplaceEntry> entieres;
  for (const FontReplaceEntry& e : lues) {
    const size_t a = strnlen(e.nom, sizeof e.nom), b = strnlen(e.remplacement, sizeof e.remplacement);
    FUZZ_CHECK(a < sizeof e.nom && b < sizeof e.remplacement);
    for (const char* p : {e.nom, e.remplacement})
      for (; *p != 0; ++p) FUZZ_CHECK(*p != ',' && static_cast<unsigned char>(*p) >= 32);
    if (a > 0 && b > 0) entieres.push_back(e);
  }
  const std::string ecrit = TexteRemplacementPolices(lues);
  const std::vector<FontReplaceEntry> relues = LitEntreesRemplacement(ecrit.data(), static_cast<int32_t>(ecrit.size()));
  FUZZ_CHECK(relues.size() == entieres.size());
  for (size_t i = 0; i < relues.size() && i < entieres.size(); ++i) {
    FUZZ_CHECK(std::strcmp(relues[i].nom, entieres[i].nom) == 0);
    FUZZ_CHECK(std::strcmp(relues[i].remplacement, entieres[i].remplacement) == 0);
  }
  return 0;
}
