// Fuzz entry point of the text style palette's recent styles (FontStylesv102.cfg), every palette
// registered and no window opened: at most 32 styles, the list ends at its first empty entry,
// each value read lies within its range, and the list written back reads again to the same count.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteTexteStyle.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  SetFenetresPalettesPermises(false);
  if (GetListePalettes() == nullptr) EnregistrePalettes();
  const int32_t lus = LitStylesRecentsOctets(data, size);
  FUZZ_CHECK(lus >= 0 && lus <= kNbStylesRecents);
  FUZZ_CHECK(NbStylesRecents() == lus);
  const StyleRecentTexte* r = GetStylesRecents();
  for (int i = 0; i < kNbStylesRecents; ++i) {
    if (i >= lus) {
      FUZZ_CHECK(r[i].style.font == 0);
      continue;
    }
    FUZZ_CHECK(r[i].style.font != 0);
    FUZZ_CHECK((r[i].masque & ~0x5F) == 0);
    FUZZ_CHECK(r[i].style.size >= 1 && r[i].style.size <= 1000);
  }
  const std::vector<uint8_t> copie = EcritStylesRecentsOctets();
  FUZZ_CHECK(LitStylesRecentsOctets(copie.data(), copie.size()) == lus);
  return 0;
}
