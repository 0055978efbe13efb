// Fuzz entry point of the search settings file: every value clamped on reading.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "online/search/RechercheQuintle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReglagesRecherche r;
  ColonneRecherche columns[kNbColonnesRecherche];
  // Defaults go in first, so a setting the text leaves out still holds a value that the checks
  // below can test.
  ReglagesRechercheParDefaut(&r, columns);
  Rect area{};
  bool processing = false;
  LitReglagesRechercheTexte(reinterpret_cast<const char*>(data), size, &r, columns, &area, &processing);
  FUZZ_CHECK(r.sortKind >= 0 && r.sortKind <= 8);
  FUZZ_CHECK(r.maxResults >= 1 && r.maxResults <= 9999);
  // Both limits are strict: 255 bytes of filesIncluded pass and 256 fail, 511 of savePath pass and
  // 512 fail.
  FUZZ_CHECK(r.filesIncluded.size() < 256 && r.savePath.size() < 512);
  for (const ColonneRecherche& c : columns) FUZZ_CHECK(c.kind >= 0 && c.kind <= 8 && c.width >= 16 && c.width <= 600);
  return 0;
}
