// Fuzz entry point of the style presets' file (Styles.dat), every palette registered and no
// window opened: the list is never empty, each value read lies within its range, and the
// list written back reads again to the same count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteStyles.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  SetFenetresPalettesPermises(false);
  if (GetListePalettes() == nullptr) EnregistrePalettes();
  const int32_t lus = LitStylesOctets(data, size);
  FUZZ_CHECK(lus >= 0);
  const int16_t n = GetNbStyles();
  FUZZ_CHECK(n >= 1 && (lus == 0 ? n == 1 : n == lus));
  for (int16_t i = 0; i < n; ++i) {
    const StyleRecord* s = GetStyle(i);
    FUZZ_CHECK(s != nullptr);
    FUZZ_CHECK(s->typePointe >= 0 && s->typePointe <= 2);
    FUZZ_CHECK(s->DureeNote == 0 || (s->DureeNote >= 2520 && s->DureeNote <= 645120));
    if (s->tupletNoteActif != 0 || s->tupletSilenceActif != 0)
      FUZZ_CHECK((s->tuplet.ratio & 0x0F) >= 1 && (s->tuplet.ratio >> 4) >= 1);
    FUZZ_CHECK(s->echelleNote >= 20 && s->echelleNote <= 200);
    FUZZ_CHECK(s->Couleur >= 0 && s->Couleur <= 255);
    FUZZ_CHECK(s->sensTige >= 0 && s->sensTige <= 2);
    FUZZ_CHECK(s->alteration >= 0 && s->alteration <= 5);
    for (const MarqueStyle& m : s->marques) FUZZ_CHECK(m.actif <= 1 && (m.actif == 1 || m.marque.Type == 0));
  }
  FUZZ_CHECK(GetStyleChoisi() >= 0 && GetStyleChoisi() < n);
  const std::string copie = fuzzsupport::HomeFile("Styles-copie.dat");
  FUZZ_CHECK(EcritStylesFichier(copie.c_str()));
  FUZZ_CHECK(LitStylesFichier(copie.c_str()));
  FUZZ_CHECK(GetNbStyles() == n);
  return 0;
}
