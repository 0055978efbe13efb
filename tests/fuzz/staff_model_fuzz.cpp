// Fuzz entry point of the staff model files: the bytes are a model file ("model.sta"), whose
// shown name is read, which is read into a hidden document and listed as the model dialog lists
// it, then merged into a score document after its staves, as choosing the model merges it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/prefs/ModelesPortees.h"
#include "engine/stream/ChampsFlux.h"
#include "FuzzDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string path = fuzzsupport::HomeFile("model.sta");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  const int32_t before = SetReadVersion(0);
  (void)NomModele(path.c_str());
  if (DocumentPartition* modele = ChargeModeleCache(path.c_str())) {
    if (modele->currentScore != nullptr) {
      std::vector<int16_t> rows;
      const std::vector<std::string> lignes = LignesListePortees(modele->currentScore, &rows);
      FUZZ_CHECK(lignes.size() == rows.size());
      for (int16_t r : rows) FUZZ_CHECK(r >= 0 && r < (*modele->currentScore)->staffCount);
    }
    FermeModeleCache(modele);
  }
  DocumentPartition* cible = fuzzsupport::NewDocument();
  const int16_t avant = (*cible->currentScore)->staffCount;
  const int16_t dernier = AjouteModelePorteesFichier(cible, path.c_str(), -1, 1);
  FUZZ_CHECK(dernier < 0 || (dernier >= avant && dernier < (*cible->currentScore)->staffCount));
  SetReadVersion(before);
  fuzzsupport::FreeDocument(cible, true);
  return 0;
}
