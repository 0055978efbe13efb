// A native score behind a byte that picks its file's name (in.vor, in, in.vor.bak,
// Partition.MUX), opened as a user opens it (tests/fuzz/FuzzOuverture.h).
#include "FuzzOuverture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzsupport::OuvreCommeUtilisateur(data, size, "in.vor", fuzzsupport::kOuvertureNomNatif);
}
