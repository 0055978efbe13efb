// Organ files read into a definition: a refused file leaves it as it was, a read one keeps
// the bounds the dialog keeps.
#include "FuzzSupport.h"

#include <cmath>
#include <cstring>

#include "engine/stream/FluxMemoire.h"
#include "formats/organ/FichiersOrgue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DefinitionOrgue d;
  InitDefinitionOrgue(&d, true);
  const DefinitionOrgue avant = d;
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const int16_t lu = LitFichierOrgue(&d);
  RestaureFlux();
  if (lu == 0) {
    FUZZ_CHECK(std::memcmp(&d, &avant, sizeof d) == 0);
    return 0;
  }
  FUZZ_CHECK(d.largeurTrou > 0 && d.vitesse >= 1 && d.largeurCarton >= 10 && d.longueurNote >= 1);
  FUZZ_CHECK(d.premierePiste >= 0 && d.ecartPistes >= 0 && d.pontMinimum >= 0);
  FUZZ_CHECK(std::strlen(d.nom) < sizeof d.nom && std::strlen(d.commentaire) < sizeof d.commentaire);
  for (const TuyauOrgue& t : d.tuyaux) FUZZ_CHECK(std::isfinite(t.position) && std::isfinite(t.largeur) && t.largeur >= 0);
  return 0;
}
