// Fuzz entry point of the native score file: the bytes are read as a whole file into a
// fresh document (no alerts, no questions). No read may crash or read out of bounds, and
// the document's counts stay within their records.
#include <cstddef>
#include <cstdint>

#include "engine/files/Chargement.h"
#include "engine/stream/FluxMemoire.h"
#include "FuzzDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DocumentPartition* doc = fuzzsupport::NewDocument();
  const int32_t before = SetReadVersion(0);
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const bool ok = LitFichierPartition(doc, true, false, false);
  RestaureFlux();
  fuzzsupport::FreeDocument(doc, ok);
  SetReadVersion(before);
  return 0;
}
