// S3M modules read from memory into a fresh document: a refused file keeps its score.
#include "FuzzSupport.h"

#include "FuzzDocument.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/modules/FichiersModules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DocumentPartition* doc = fuzzsupport::NewDocument();
  PartitionHandle avant = doc->currentScore;
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const bool lu = LitFichierS3M(doc);
  RestaureFlux();
  FUZZ_CHECK(lu || doc->currentScore == avant);
  fuzzsupport::FreeDocument(doc, lu);
  return 0;
}
