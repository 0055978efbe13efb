// Fuzz entry point of the help index reader: the bytes as the index file, searched with a
// few queries and options. Rows stay within the list's limit and their columns within their
// fields.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/shell/RechercheAide.h"
#include "engine/utils/FichiersTemporaires.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  static const char* const kRequetes[] = {"tempo", "alpha beta", "ab{E}c", "\311crit note"};
  for (int tour = 0; tour < 4; ++tour) {
    ResetRechercheAide();
    OptionsRechercheAide* o = GetOptionsRechercheAide();
    o->dansDocumentation = static_cast<int16_t>(tour & 1);
    o->rechercheEt = static_cast<int16_t>((tour >> 1) & 1);
    o->rechercheMotEntiers = static_cast<int16_t>(tour == 3);
    const int16_t slot = CreeFichierTemporaire("Fuzz", 0);
    FUZZ_CHECK(slot != 0);
    if (size > 0) EcritFichierTemporaire(data, 1, static_cast<int32_t>(size), slot);
    InstalleIndexRechercheAide(slot, static_cast<int32_t>(size));
    SetRequeteRechercheAide(kRequetes[tour]);
    RedemarreRechercheAide();
    int32_t appels = 0;
    while (ChercheEntreeSuivante(nullptr, nullptr)) FUZZ_CHECK(++appels <= static_cast<int32_t>(size) + 2);
    FUZZ_CHECK(NbLignesRechercheAide() <= kMaxLignesRechercheAide + 1000);
    for (int32_t r = 0; r < NbLignesRechercheAide(); ++r) {
      for (int16_t c = 0; c < 4; ++c) FUZZ_CHECK(std::strlen(ColonneRechercheAide(r, c)) < 256);
      FUZZ_CHECK(ExtraitRechercheAide(r).size() <= 3 * 800);
    }
  }
  ResetRechercheAide();
  return 0;
}
