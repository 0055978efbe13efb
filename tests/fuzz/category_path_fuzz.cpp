// Category codes over any outline: the first four bytes are the code, the rest string list 1078
// ('STR#' bytes); decoding, the path text and the code of each string stay within their sizes.
#include <cstring>

#include "FuzzSupport.h"

#include "engine/dialoghelpers/CheminsCategories.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool pret = [] {
    std::string file = fuzzsupport::HomeFile("categories.rsr");
    CreateResFile(file.c_str());
    OpenResFile(file.c_str());
    return true;
  }();
  (void)pret;
  if (size < 4) return 0;
  const uint32_t code = (uint32_t{data[0]} << 24) | (uint32_t{data[1]} << 16) | (uint32_t{data[2]} << 8) | data[3];
  Handle liste = fuzzsupport::HandleOf(data + 4, size - 4);
  AddResource(liste, FourCC("STR#"), 1078, "");
  char path[4][kTailleNomCategorie];
  const int16_t n = DecodeCategoryCode(code, path);
  FUZZ_CHECK(n >= 1 && n <= 4);
  for (const auto& slot : path) FUZZ_CHECK(std::strlen(slot) < kTailleNomCategorie);
  char texte[1200];
  const int16_t r = CategoryPathText(code, texte, sizeof texte);
  FUZZ_CHECK(r >= -1 && r <= 3);
  FUZZ_CHECK(std::strlen(texte) < sizeof texte);
  char court[5];
  CategoryPathText(code, court, sizeof court);
  FUZZ_CHECK(std::strlen(court) < sizeof court);
  const int16_t strings = CountCategoryStrings();
  for (int16_t i = 0; i < strings && i < 64; ++i) CountCategoryDepths(i);
  for (int16_t d = 0; d < 4; ++d) ChoixCategorie(code, d, static_cast<int16_t>(data[d] % 8));
  RemoveResource(liste);
  IxelDisposeHandle(liste);
  return 0;
}
