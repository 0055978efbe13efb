// Fuzz entry point of the AdvanMidi.cfg reader: the bytes as the file's text. Whatever entries
// they give, their written text reads back to the same flags; the bytes taken as the name of a
// duplicated map are refused unless they name a file of the map folder, and a refusal changes
// no setting.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/prefs/ReglagesMidiAvances.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  LitTexteReglagesMidiAvances(reinterpret_cast<const char*>(data), size);
  ReglagesMidiAvances avant[kNbSortiesMidi];
  for (int16_t i = 0; i < kNbSortiesMidi; ++i) {
    avant[i] = *GetReglagesMidiAvances(i);
    FUZZ_CHECK(std::memchr(avant[i].nomMap, 0, sizeof avant[i].nomMap) != nullptr);
  }
  const std::string texte = TexteReglagesMidiAvances();
  LitTexteReglagesMidiAvances(texte.data(), texte.size());
  for (int16_t i = 0; i < kNbSortiesMidi; ++i)
    FUZZ_CHECK(std::memcmp(GetReglagesMidiAvances(i), &avant[i], offsetof(ReglagesMidiAvances, dossierMap)) == 0);

  std::string nom(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
  nom.resize(std::strlen(nom.c_str()));
  if (!NomMidiMapValide(nom.c_str())) {
    FUZZ_CHECK(!DupliqueMidiMap(true, "GM", nom.c_str()));
    for (int16_t i = 0; i < kNbSortiesMidi; ++i)
      FUZZ_CHECK(std::memcmp(GetReglagesMidiAvances(i), &avant[i], sizeof(ReglagesMidiAvances)) == 0);
  }
  return 0;
}
