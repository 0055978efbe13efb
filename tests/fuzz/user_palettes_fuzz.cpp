// Fuzz entry point of the user palettes' files, every palette registered and no window
// opened: the bytes as a ".use" file imported into one palette and into all of them, and as
// "fonduserpalette.img". The lists stay well formed (every shortcut's script name ends within
// its field), a background's data is never longer than the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PalettesUtilisateur.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void VerifieListes() {
  for (int16_t n = 0; n < kNbPalettesUtilisateur; ++n) {
    Handle h = GetListeRaccourcis(n);
    FUZZ_CHECK(h == nullptr || NombreRaccourcis(n) > 0);
    for (int16_t i = 0; i < NombreRaccourcis(n); ++i) {
      RaccourciRecord r{};
      FUZZ_CHECK(GetRaccourci(n, i, &r));
      FUZZ_CHECK(std::memchr(r.NomScript, 0, sizeof r.NomScript) != nullptr);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  SetFenetresPalettesPermises(false);
  if (GetListePalettes() == nullptr) EnregistrePalettes();
  const std::string chemin = fuzzsupport::HomeFile("palette.use");
  FUZZ_CHECK(fuzzsupport::WriteFile(chemin, data, size));
  FUZZ_CHECK(ImportePalettesUtilisateurDe(chemin.c_str(), 3));
  VerifieListes();
  FUZZ_CHECK(ImportePalettesUtilisateurDe(chemin.c_str(), -1));
  VerifieListes();
  uint8_t kind = 0;
  Handle image = nullptr;
  if (DecodeFondPalettesUtilisateur(data, size, &kind, &image) && image != nullptr) {
    FUZZ_CHECK(kind != 0);
    FUZZ_CHECK(static_cast<size_t>(IxelGetHandleSize(image)) + 5 <= size);
    IxelDisposeHandle(image);
  }
  VideToutesPalettesUtilisateur();
  return 0;
}
